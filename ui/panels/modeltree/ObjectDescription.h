#pragma once

#include "gryph/model/History.h"

#include <QString>

#include <functional>

/// One line about a kernel object, for the model tree. `shorten` is applied to the value of a string attribute.
QString DescribeObject(const Gryph::History& history, const Gryph::Record& object,
                       const std::function<QString(const QString&)>& shorten);
