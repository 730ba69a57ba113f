#pragma once

#include <functional>

/// Runs `show`, which shows the first window, and tells the user if OpenGL cannot be had. The start goes on either way.
void ShowCheckingOpenGL(const std::function<void()>& show);
