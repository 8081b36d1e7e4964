#include "engine/render/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>  // Xlib's types, as SDL was built with its X11 driver

namespace Gv {

namespace {
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

bool UnmanagedX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return false;
    // A window manager that follows the common desktop hints names its own window on the root.
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return true;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &left, &data);
    bool managed = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return !managed;
}

void PlaceX11Window(SDL_Window* window, const SDL_Rect& rect) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info) || rect.w <= 0 || rect.h <= 0) return;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, rect.x, rect.y,
                      static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
    XFlush(info.info.x11.display);
}

}  // namespace Gv
