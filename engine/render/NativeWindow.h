#pragma once
// What SDL leaves to the window system, done for it where nothing else does: under X with no
// window manager a fullscreen request changes only SDL's idea of the window's size, so the window
// stays as it was and the view would be laid out for a size it does not have.

struct SDL_Window;
struct SDL_Rect;

namespace Gv {

/// Whether `window` is an X window with no window manager running (nothing acts on fullscreen).
bool UnmanagedX11Window(SDL_Window* window);
/// Moves and sizes the X window itself (window points); SDL learns the new size from the X server.
void PlaceX11Window(SDL_Window* window, const SDL_Rect& rect);

}  // namespace Gv
