// Where each engine system runs within every hook it takes part in (lower first). One list, so the
// order of the whole frame can be read in one place; see the frame loop in Engine.cpp.
#pragma once

namespace platform {

enum class SystemOrder : int {
    Layout = -100,   // CanvasSystem: lays the canvases out before the pointer is hit-tested
    UiEvents = -50,  // EventSystem: the pointer reaches the UI before gameplay's Update
    Default = 0,     // physics, audio, service pumps
    Render = 1000,   // Renderer: draws after every other system has had its Render
};

} // namespace platform
