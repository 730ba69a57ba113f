// The assembler embeds the bundle as it is, which is far quicker than compiling it as an array.
#include <QResource>

asm(".pushsection .rodata\n"
    ".balign 16\n"
    "velmoResourceBundle:\n"
    ".incbin \"" RESOURCE_BUNDLE "\"\n"
    ".popsection");

extern "C" __attribute__((visibility("hidden"))) const uchar velmoResourceBundle[];

[[maybe_unused]] static const bool kRegistered = QResource::registerResource(velmoResourceBundle);
