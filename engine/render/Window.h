#pragma once
// The SDL2 window with its OpenGL 3.3 core context (through libepoxy). It turns mouse press, move
// and release, and touchscreen fingers, into pointer events in screen pixels (origin bottom left),
// keeps the engine's screen size equal to the window's pixel size, toggles fullscreen on F11 and
// the frame overlay (FrameStats) on F3.
// Losing focus or minimising pauses (the application-pause hook is raised); coming back, the game
// stays paused until a click, which resumes it and goes no further. The click that focuses the
// window counts. With `offscreen` it uses SDL's offscreen driver (EGL, no display needed).
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"

struct SDL_Window;

namespace Gv {

struct WindowOptions {
    std::string title = "Gravelin";
    /// Requested size in pixels; zero fits the 1080 × 1920 reference layout to the desktop.
    int width = 0;
    int height = 0;
    bool offscreen = false;
    /// PNG file of the window's icon; empty for none.
    std::string iconFile;
    bool resizable = true;
    bool vsync = true;
};

class Window {
public:
    /// Opens a window and makes its context current; null with `error` set when it cannot.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending window events, feeding the engine's InputQueue and screen. Returns false once
    /// the window has been asked to close.
    bool PollEvents(Engine& engine);
    /// Handles one SDL event (PollEvents calls this; tests may inject events). Takes a `SDL_Event*`.
    void HandleEvent(Engine& engine, const void* sdlEvent);
    /// Shows the frame drawn into the default framebuffer.
    void Swap();
    /// The default framebuffer's pixels (call before Swap).
    void ReadScreen(Image& out) const;
    /// Drawable size in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return fullscreen; }
    bool CloseRequested() const { return closeRequested; }
    /// Paused by focus loss or minimising, until a click.
    bool Paused() const { return paused; }
    bool Minimised() const { return minimised; }
    /// Waits up to `milliseconds` for a window event (returns at once when one is pending).
    void WaitForEvent(int milliseconds);

private:
    Window() = default;
    void SyncScreen(Engine& engine);
    void SetPaused(Engine& engine, bool paused);
    void SetIcon(const std::string& file);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool offscreen = false;
    bool fullscreen = false;
    int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;  // before fullscreen (window points)
    bool closeRequested = false;
    bool paused = false;
    bool minimised = false;
    bool mouseDown = false;
    Vector2 lastPointer;
    bool resumeClick = false;  // the press that resumed: its release is not passed on either
};

}  // namespace Gv
