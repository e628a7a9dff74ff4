// The platform in a phone's browser page (Emscripten): the canvas as the screen (WebGL2, at the
// device pixel ratio; resolution requests lower only the 3D picture's render scale), touches and
// the mouse as the pointer, Escape and the browser's Back as the back key, vibration, sound on Web
// Audio (its device opened at the first touch, click or key), saves in localStorage, the page's
// visibility as hide and show, and the frame loop on the display's frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/web/canvas_fit.h"
#include "engine/backends/web/frame_skipper.h"
#include "engine/platform/platform.h"

namespace engine {

class FileFetcher;
class GlContext;
class Input;
class KeyValueStore;
class LateAudioDevice;
class RenderBackend;
class Renderer;

enum class PointerPhase { Down, Move, Up };

struct WebPlatformDef {
    std::string canvas = "#canvas";           // CSS selector of the page's canvas
    std::string storagePrefix = "rollkick:";  // before every localStorage key of the save
    // Asset files left on the page's server: listed in this file of the assets folder, one a
    // line, and fetched from this address (relative to the page) when first asked for.
    std::string fetchList = "fetched-files.txt";
    std::string fetchAddress = "assets/";
};

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(WebPlatformDef def = {});
    ~WebPlatform() override;

    // Sends the page's touches, mouse presses and back key to input from now on.
    void ConnectInput(Input& input);
    // Resolution requests set this renderer's render scale from now on (and the one asked for
    // before, if any, now).
    void ConnectRenderer(Renderer& renderer);
    // Makes the canvas' WebGL2 context ahead of CreateRenderBackend and starts the renderer's
    // shader programs on it, so that a start-up can do the two in separate frames while the
    // browser builds the programs (once; it does nothing after).
    void OpenCanvasContext();
    // Whether the programs OpenCanvasContext started are built (true without a context): until
    // then CreateRenderBackend would wait for them. Asked without waiting where the browser can
    // tell; elsewhere each call waits for the next programs for a few milliseconds at most, so
    // a caller once a frame spreads the wait over frames while the browser builds the rest.
    bool ShaderBuildsDone();
    // The renderer's backend on the canvas' WebGL2 context (made now if OpenCanvasContext did
    // not); the null backend (with an error) when the browser gives no WebGL2.
    std::unique_ptr<RenderBackend> CreateRenderBackend();
    // The save, in the page's localStorage under the definition's prefix.
    std::unique_ptr<KeyValueStore> CreateStore() const;
    // Holds the files of the page's data file (which the page's script fetched beside the
    // WebAssembly) in memory under `assetsFolder`, for the engine's resources to read; false
    // (told in the log) when the page has no readable data file.
    bool HoldPageData(const std::string& assetsFolder);
    // Brings the listed asset files from the page's server into `assetsFolder` (give it to
    // the engine's resources).
    std::unique_ptr<FileFetcher> CreateAssetFetcher(const std::string& assetsFolder) const;
    // Calls frame(realSeconds) on the display's frames that the target frame rate runs on, for
    // as long as the page lives; does not return.
    [[noreturn]] void RunFrameLoop(std::function<void(double)> frame);

    int ScreenWidth() const override { return buffer_.width; }
    int ScreenHeight() const override { return buffer_.height; }
    ScreenRect SafeArea() const override { return safeArea_; }
    // Device pixels per CSS pixel of the page (3 on many phones).
    float DevicePixelRatio() const override { return static_cast<float>(box_.pixelRatio); }
    // Lowers (or restores) the 3D picture's render scale to the requested share of the canvas.
    // The canvas' drawing buffer keeps the device's pixels, so the UI stays sharp and a held
    // finger's position never changes scale in the middle of a drag.
    void RequestResolution(int width, int height) override;
    void SetTargetFrameRate(int fps) override { skipper_.SetTargetFrameRate(fps); }
    // kNeverSleep holds a screen wake lock where the browser has one.
    void SetSleepTimeout(int seconds) override;
    // Only the first finger is the pointer either way (the engine's input sees to that).
    void SetMultiTouchEnabled(bool) override {}
    // A page cannot close its tab: there it only says so in the log. Opened as an installed
    // app (display-mode standalone) it leaves: back through the history before it, or, with
    // none, its window is closed (which a browser allows for a window of one page).
    void Quit() override;
    // False: even an installed app's window may stay (a browser may refuse), so the game never
    // waits on it.
    bool QuitEndsGame() const override { return false; }

    // From the page's event handlers: a touch (ids from 1) or the mouse (id 0) at CSS pixels
    // from the canvas' top-left corner; the back key; the end of a touch, click or key press
    // (the moments a browser lets a page start sound); the page hidden or shown.
    void OnPointer(PointerPhase phase, int id, double cssX, double cssY);
    void OnBack();
    void OnUserGesture();
    void OnVisibility(bool hidden);

protected:
    void DoVibrate(int milliseconds) override;

private:
    void RunDisplayFrame();
    // Follows the canvas' layout: drawing-buffer size and safe area.
    void FitCanvas();

    WebPlatformDef def_;
    Input* input_ = nullptr;
    Renderer* renderer_ = nullptr;
    web::CanvasFit fit_;
    web::CssBox box_;
    bool fitted_ = false;
    web::BufferSize buffer_;
    bool audioAllowed_ = false;             // a touch, click or key has let the page's sound start
    LateAudioDevice* lateAudio_ = nullptr;  // the sound output, owned by the platform
    std::unique_ptr<GlContext> glContext_;  // opened, not yet given to a backend
    std::string glError_;                   // why none could be opened
    bool glOpened_ = false;
    bool parallelShaderBuilds_ = false;  // the browser says when programs are built
    ScreenRect safeArea_;
    web::FrameSkipper skipper_;
    std::function<void(double)> frame_;
    int logSink_ = 0;
};

}  // namespace engine
