#pragma once

// The [display] settings' types and bounds: what the window and the pointer
// take from the settings file, apart from the file's reader, so that the host
// compiles against these and not against everything a deployer may set.

#include <QtGlobal>

#include <optional>

namespace settings {

// [display] cursor: auto hides the pointer while it rests, hidden and shown
// keep it so.
enum class CursorMode { Auto, Hidden, Shown };

// [display] scale: auto (nothing) fits the output, a number forces that
// device pixel ratio.
using ScaleChoice = std::optional<qreal>;

// [display] scale as a number: from a quarter (a 1080 × 1920 design on a
// 270 × 480 corner of a wall) to 4 (the design on an 8K panel).
inline constexpr qreal kMinScale = 0.25;
inline constexpr qreal kMaxScale = 4.0;
inline constexpr int kRotations[] = {0, 90, 180, 270};

}  // namespace settings
