#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Top-level windows of the user's desktop session, found by title. Where there is no desktop
// session (no X display on Linux), nothing is found and nothing is sent.
using DesktopWindow = std::uintptr_t;

// Visible top-level windows whose title begins with one of the prefixes.
std::vector<DesktopWindow> FindWindowsByTitlePrefix(const std::vector<std::string>& prefixes);
// Posts a message with one parameter to a window; false when it could not be sent.
bool PostWindowNotice(DesktopWindow window, uint32_t message, uint32_t wparam);
// Brings a window to the front, restoring it first when it is minimised.
bool RaiseWindow(DesktopWindow window);
