#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/FrameStats.h"
#include "engine/render/NativeWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Gv {

namespace {
int liveWindows = 0;

// The reference layout scaled to fit 90% of the desktop's usable height and width.
void FitToDesktop(int& w, int& h) {
    w = 1080, h = 1920;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        w = 540, h = 960;
        return;
    }
    float scale = std::min(1.0f, std::min(usable.w * 0.9f / w, usable.h * 0.9f / h));
    w = std::max(1, static_cast<int>(w * scale));
    h = std::max(1, static_cast<int>(h * scale));
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The click that brings the window back counts (SDL drops it otherwise).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Fingers arrive as finger events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    int w = options.width, h = options.height;
    if (w <= 0 || h <= 0) FitToDesktop(w, h);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    std::unique_ptr<Window> win(new Window());
    win->offscreen = options.offscreen;
    ++liveWindows;  // the destructor balances this even when opening fails below
    win->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    win->context = SDL_GL_CreateContext(win->window);
    if (!win->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window, win->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    if (!options.iconFile.empty()) win->SetIcon(options.iconFile);
    return win;
}

Window::~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (--liveWindows == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void Window::SyncScreen(Engine& engine) {
    int w = PixelWidth(), h = PixelHeight();
    Screen& s = engine.GetScreen();
    if (w > 0 && h > 0 && (s.width != w || s.height != h)) s.SetSize(w, h);
}

void Window::SetPaused(Engine& engine, bool on) {
    if (paused == on) return;
    paused = on;
    engine.GetTime().paused = on;
    if (on && mouseDown) {  // a drag cut short by leaving ends where it was
        mouseDown = false;
        engine.Service<InputQueue>().Up(lastPointer, 0);
    }
    engine.SendApplicationPause(on);
}

void Window::SetIcon(const std::string& file) {
    Image icon;
    std::string error;
    if (!LoadPng(file, icon, error)) return;  // a window without its icon still works
    // Images keep their first row at the bottom; SDL surfaces at the top.
    std::vector<Color32> rows(icon.pixels.size());
    for (int y = 0; y < icon.height; ++y)
        std::copy_n(&icon.At(0, icon.height - 1 - y), icon.width,
                    rows.begin() + static_cast<long>(y) * icon.width);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void Window::WaitForEvent(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen) return;
    if (on) {
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_GetWindowSize(window, &windowedW, &windowedH);
    }
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    fullscreen = on;
    if (!UnmanagedX11Window(window)) return;
    // Nothing else will: cover the display, or go back to where the window was.
    SDL_Rect place{windowedX, windowedY, windowedW, windowedH};
    if (on && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &place) != 0) return;
    PlaceX11Window(window, place);
}

bool Window::PollEvents(Engine& engine) {
    SyncScreen(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(engine, &e);
    return !closeRequested;
}

void Window::HandleEvent(Engine& engine, const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputQueue& input = engine.Service<InputQueue>();
    // Mouse positions come in window points from the top left; pointers use pixels from the bottom left.
    auto toScreen = [&](int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(PixelWidth()) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(PixelHeight()) / static_cast<float>(std::max(wh, 1));
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(wh - 1 - y) * sy};
    };
    // Fingers arrive as finger events; mouse events SDL makes from them are skipped.
    bool touchCopy = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                         ? e.button.which == SDL_TOUCH_MOUSEID
                     : e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID
                                                 : false;
    if (touchCopy) return;
    // While paused, a press resumes the game and neither it nor its release goes further.
    bool press =
        (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) || e.type == SDL_FINGERDOWN;
    bool release =
        (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) || e.type == SDL_FINGERUP;
    if (paused && press) {
        resumeClick = true;
        SetPaused(engine, false);
        return;
    }
    if (resumeClick && (release || paused)) {
        if (release) resumeClick = false;
        return;
    }
    if (paused && (e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION)) return;
    switch (e.type) {
        case SDL_QUIT:
            closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    minimised = false;  // back on screen: still paused until a click
                    if (auto* renderer = engine.Get<Renderer>()) renderer->RedrawNext();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    SyncScreen(engine);
                    if (auto* renderer = engine.Get<Renderer>()) renderer->RedrawNext();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen);
            if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                if (auto* stats = engine.Get<FrameStats>()) stats->overlayVisible = !stats->overlayVisible;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                mouseDown = true;
                lastPointer = toScreen(e.button.x, e.button.y);
                input.Down(lastPointer, 0);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown) {
                lastPointer = toScreen(e.motion.x, e.motion.y);
                input.Move(lastPointer, 0);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                input.Up(toScreen(e.button.x, e.button.y), 0);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch screens: fingers count from pointer 1; with multi-touch off the pointer system
            // follows the first finger down and ignores the others.
            Vector2 p{e.tfinger.x * static_cast<float>(PixelWidth()),
                      (1 - e.tfinger.y) * static_cast<float>(PixelHeight())};
            int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            if (e.type == SDL_FINGERDOWN)
                input.Down(p, id);
            else if (e.type == SDL_FINGERMOTION)
                input.Move(p, id);
            else
                input.Up(p, id);
            break;
        }
        default:
            break;
    }
}

void Window::Swap() {
    SDL_GL_SwapWindow(window);
    // Offscreen there is no real swap to end the frame, and the driver keeps every frame's work
    // (and the buffers it orphaned) queued: finish it here, as a swap to a display would.
    if (offscreen) glFinish();
}

void Window::ReadScreen(Image& out) const {
    int w = PixelWidth(), h = PixelHeight();
    out = Image(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    out.Touch();
}

}  // namespace Gv
