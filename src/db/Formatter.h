#pragma once

#include "fb/Value.h"

#include <QString>
#include <functional>

namespace kzm {

// How a grid column's stored values are shown: the text for a value.
using Formatter = std::function<QString(const fb::Value&)>;

} // namespace kzm
