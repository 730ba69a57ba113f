/*
 * Holds the process-wide sky, constructed on the first call of inst.
 */
#include "glint/SkySettings.h"

SkySettings& SkySettings::inst() {
    static SkySettings settings;
    return settings;
}
