#include "host/window/window.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/screen_layout.h"
#include "host/core/frame_rgba.h"
#include "host/core/pointer.h"
#include "host/core/screen_image.h"
#include "host/core/session.h"
#include "host/core/sound.h"
#include "host/window/audio_output.h"
#include "host/window/display.h"
#include "host/window/fullscreen.h"
#include "host/window/notices.h"
#include "host/window/pacing.h"
#include "host/window/screenshot.h"
#include "host/window/sdl_keys.h"
#include "host/window/small_picture.h"
#include "host/window/sound_controls.h"
#include "host/window/surface_view.h"
#include "pc/emu/machine.h"

namespace host {
namespace {

using Clock = Pacing::Clock;

constexpr const char* kTitle = "tarvok";
constexpr int kModeLines = SCREEN_HEIGHT;  // the tweaked mode's visible lines
constexpr int kBaseWidth = 640;            // 4:3 at one window line per mode line
constexpr auto kNoticeTime = std::chrono::seconds(2);
// While paused the window waits for events this long at a time.
constexpr int kPausedWaitMs = 100;
// Unchanged frames run back to back at most this many at a time (50 ms: input is still read
// well within the program's look at the keyboard, and sound stays queued ahead).
constexpr int kFramesPerWake = 3;
// A screen left unchanged, with no input, for a second of frames is idle: its frames run a
// batch at a time. A frame found ahead of the wall clock waits until kIdleLag past its time, or
// until input comes, whichever is sooner; then the frames due run back to back, so virtual
// time catches up at once and the program sees the input without delay.
constexpr int kIdleAfterFrames = 60;
constexpr auto kIdleLag = std::chrono::milliseconds(150);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in `width` x `height`: the letterbox.
Rect FitAspect(int width, int height) {
  Rect r;
  if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4) {
    r.h = height;
    r.w = height * 4 / 3;
  } else {
    r.w = width;
    r.h = width * 3 / 4;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

class Window {
 public:
  Window(const RunConfig& config, std::ostream& out, std::ostream& err)
      : config_(config), out_(out), err_(err), sound_controls_(config.volume) {}

  ~Window() {
    audio_.reset();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    small_picture_.Release();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Returns an empty string, or why no window could be opened.
  std::string Open() {
    // A software renderer that writes into the window's own surface costs least where there
    // is no GPU; the environment may still choose otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    ChooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) return NoDisplayReason();
      return std::string("cannot start SDL video: ") + SDL_GetError();
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 &&
        (asked == nullptr || std::strcmp(asked, "offscreen") != 0)) {
      return NoDisplayReason();
    }

    const int scale = Scale();
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kModeLines * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return std::string("cannot open a window: ") + SDL_GetError();
    fullscreen_ = std::make_unique<Fullscreen>(window_);
    if (config_.fullscreen) fullscreen_->Set(true);
    SDL_SetWindowMinimumSize(window_, kBaseWidth / 2, kModeLines / 2);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0) {
      // No GPU: the software renderer draws into the window's surface, and so can we, only
      // where the picture changed. The renderer still draws notices and small windows.
      surface_view_ = std::make_unique<SurfaceView>(window_);
    }
    SDL_ShowCursor(SDL_DISABLE);  // over the window only; the program draws its own cursor
    if (const std::string error = audio_->Start(); !error.empty())
      err_ << "tarvok: " << error << "\n";
    Present();  // black until the first frame
    return {};
  }

  // Called at every vertical retrace of the emulated PC.
  void OnFrame(emu::Machine& machine, const emu::Frame& frame) {
    const bool changed = Take(frame, machine.ScreenChanges());
    quiet_frames_ = changed || must_present_ ? 0 : quiet_frames_ + 1;
    if (quiet_frames_ >= kIdleAfterFrames) {
      PaceIdle(frame);
    } else if (changed || must_present_ || ++unpaced_frames_ >= kFramesPerWake) {
      // A frame that changes nothing on the window need not wait for its time: a few of them
      // run back to back, so the host wakes a fraction as often.
      unpaced_frames_ = 0;
      Pace(frame);
    }
    Show(changed);
    Input(machine);
    Sound();
    // Paused, the emulated PC waits here inside its frame: its virtual time stands still.
    while (paused_) {
      SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
      Input(machine);
    }
    ExpireNotice();
  }

  // The program has ended: its text (the disk error) goes to standard output, and a text
  // screen it left stays in the window, titled with the exit code, until a key or the close.
  void ShowEnd(emu::Machine& machine, int exit_code) {
    if (const std::string text = machine.TextScreen(); !text.empty()) {
      out_ << text << (text.back() != '\n' ? "\n" : "");
      out_.flush();
    }
    const emu::Frame last = machine.CurrentFrame();
    if (config_.close_on_exit || last.kind != emu::Frame::Kind::Text) return;
    Show(Take(last, machine.ScreenChanges()));
    const std::string title = std::string(kTitle) + " - ended with exit code " +
                              std::to_string(exit_code) + "; press a key to close";
    SDL_SetWindowTitle(window_, title.c_str());
    for (;;) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, kPausedWaitMs) == 0) continue;
      if (event.type == SDL_QUIT) return;
      if (event.type == SDL_KEYDOWN && event.key.repeat == 0) return;
      if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        Present();
      }
    }
  }

  void SetSound(SoundTap* sound) { sound_ = sound; }

 private:
  // --scale as asked when it fits the display, else the largest that fits, and says so.
  int Scale() const {
    const int fitting = FittingScale();
    if (config_.scale <= 0) return fitting;
    if (config_.scale > fitting && DisplayKnown()) {
      err_ << "tarvok: scale " << config_.scale << " (" << kModeLines * config_.scale
           << " lines) does not fit the display; using " << fitting << " (" << kModeLines * fitting
           << " lines)\n";
      return fitting;
    }
    return config_.scale;
  }
  static bool DisplayKnown() {
    SDL_Rect usable;
    return SDL_GetDisplayUsableBounds(0, &usable) == 0;
  }

  // The largest integer number of mode lines per window line that fits the display: 960
  // lines (scale 2) on a 1080-line screen.
  int FittingScale() const {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int by_height = usable.h / kModeLines;
    const int by_width = usable.w / kBaseWidth;
    return std::max(1, std::min(by_height, by_width));
  }

  // Each frame waits for its own absolute deadline, so sleeping late once does not make
  // every later frame late.
  void Pace(const emu::Frame& frame) {
    const Clock::time_point now = Clock::now();
    const Pacing::Step step = pacing_.Next(frame.time_us, now);
    if (step.jumped != Clock::duration::zero()) TellJump(frame, step.jumped);
    if (now < step.deadline) std::this_thread::sleep_until(step.deadline);
  }

  void PaceIdle(const emu::Frame& frame) {
    const Clock::time_point now = Clock::now();
    const Pacing::Step step = pacing_.Next(frame.time_us, now);
    if (step.jumped != Clock::duration::zero()) TellJump(frame, step.jumped);
    if (now >= step.deadline) return;  // catching up
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(step.deadline + kIdleLag - now);
    // Wakes at once when an event comes; the event stays queued for Input.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
  }

  void TellJump(const emu::Frame& frame, Clock::duration jumped) {
    const double seconds = std::chrono::duration<double>(jumped).count();
    char text[160];
    std::snprintf(text, sizeof text,
                  "tarvok: the clock moved %.1f s %s at frame %llu; the emulated PC goes on from "
                  "now\n",
                  seconds < 0 ? -seconds : seconds, seconds < 0 ? "back" : "ahead",
                  static_cast<unsigned long long>(frame.number));
    err_ << text;
    err_.flush();
  }

  // Takes the frame as the one to show; true when it differs from the one on the window. A
  // graphics frame is the same while the program has written nothing the screen shows
  // (`screen_changes`); text frames blink.
  bool Take(const emu::Frame& frame, uint64_t screen_changes) {
    if (frame.kind == emu::Frame::Kind::Graphics && frame.pixels != nullptr) {
      if (screen_changes == shown_changes_ && !shown_.pixels.empty()) return false;
      shown_changes_ = screen_changes;
      const size_t count = static_cast<size_t>(frame.width) * frame.height;
      const bool changed = shown_.width != frame.width || shown_.height != frame.height ||
                           std::memcmp(shown_.pixels.data(), frame.pixels, count) != 0 ||
                           std::memcmp(shown_.dac.data(), frame.dac, 768) != 0;
      if (changed) shown_ = FrameImage(frame);
      return changed;
    }
    shown_changes_ = kUnknownChanges;
    IndexedImage image = FrameImage(frame);
    const bool changed = image.width != shown_.width || image.height != shown_.height ||
                         image.pixels != shown_.pixels || image.dac != shown_.dac;
    if (changed) shown_ = std::move(image);
    return changed;
  }

  // Presents what Take took, when it changed or the window asks for it.
  void Show(bool changed) {
    if (changed) texture_stale_ = true;
    if (DrawsOnSurface()) {
      if (changed || must_present_) DrawOnSurface(must_present_);
      must_present_ = false;
    } else if (changed) {
      Present();
    } else if (must_present_) {
      Present();
    }
  }

  // The picture alone at a window line or more per mode line: drawn straight on the surface.
  bool DrawsOnSurface() const {
    return surface_view_ != nullptr && notice_.empty() && WindowView().h >= kModeLines;
  }

  void DrawOnSurface(bool everything) {
    const Rect r = WindowView();
    surface_view_->Show(shown_, SDL_Rect{r.x, r.y, r.w, r.h}, everything || !surface_current_);
    surface_current_ = true;
  }

  void Upload() {
    texture_stale_ = false;
    small_picture_.Invalidate();
    if (shown_.pixels.empty()) return;
    if (texture_ == nullptr || texture_width_ != shown_.width || texture_height_ != shown_.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                   shown_.width, shown_.height);
      texture_width_ = shown_.width;
      texture_height_ = shown_.height;
      if (texture_ == nullptr) return;
    }
    const RgbaPalette palette = MakeRgbaPalette(shown_.dac.data());
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const size_t width = static_cast<size_t>(shown_.width);
    if (static_cast<size_t>(pitch) == width * 4) {
      // Rows back to back: one call, so the palette is split for the vector lookup once.
      IndicesToRgba(shown_.pixels.data(), width * static_cast<size_t>(shown_.height), palette,
                    static_cast<uint32_t*>(pixels));
    } else {
      for (int y = 0; y < shown_.height; ++y) {
        IndicesToRgba(&shown_.pixels[static_cast<size_t>(y) * width], width, palette,
                      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch));
      }
    }
    SDL_UnlockTexture(texture_);
  }

  void Present() {
    must_present_ = false;
    if (DrawsOnSurface()) {
      DrawOnSurface(true);
      return;
    }
    if (texture_stale_) Upload();
    surface_current_ = false;  // the renderer draws over what the surface view drew
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Rect r = FitAspect(width, height);
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    if (texture_ != nullptr && !shown_.pixels.empty()) {
      if (r.h < shown_.height) {
        small_picture_.Draw(renderer_, shown_, target);
      } else {
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
      }
    }
    if (!notice_.empty()) DrawNotice(renderer_, notice_, target);
    SDL_RenderPresent(renderer_);
  }

  void Input(emu::Machine& machine) {
    SDL_PumpEvents();
    FollowProgramPointer(machine);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      quiet_frames_ = 0;
      switch (event.type) {
        case SDL_QUIT:
          throw emu::RunStopped{};
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          Key(machine, event.key);
          break;
        case SDL_MOUSEMOTION:
          if (paused_) break;
          if (locked_) {
            relative_x_ += event.motion.xrel;
            relative_y_ += event.motion.yrel;
          } else {
            host_x_ = event.motion.x;
            host_y_ = event.motion.y;
          }
          moved_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (!paused_) MouseButton(machine, event.button);
          break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
          if (const std::string notice = audio_->OnDeviceEvent(event.adevice); !notice.empty()) {
            err_ << "tarvok: " << notice << "\n";
            SetNotice(notice);
          }
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseAll(machine);
            if (config_.pause_on_focus_loss && !paused_) {
              Pause(machine, true);
              paused_by_focus_ = true;
            }
          }
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused_by_focus_) {
            Pause(machine, false);
          }
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            must_present_ = true;
          }
          break;
        default:
          break;
      }
    }
    if (moved_ && !paused_) MovePointer(machine);
    if (paused_) ExpireNotice();
    if (must_present_) Present();
  }

  void Key(emu::Machine& machine, const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode code = key.keysym.scancode;
    if (down) {
      if (key.repeat != 0) return;  // the emulated keyboard repeats on its own
      const Uint16 mods = key.keysym.mod;
      if ((mods & KMOD_ALT) != 0 &&
          (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
        ToggleFullscreen();
        return;
      }
      if (code == SDL_SCANCODE_PRINTSCREEN ||
          ((mods & KMOD_CTRL) != 0 && code == SDL_SCANCODE_F5)) {
        Screenshot();
        return;
      }
      if ((mods & KMOD_CTRL) != 0 && code == SDL_SCANCODE_F10) {
        ToggleMouseLock(machine);
        return;
      }
      if (code == SDL_SCANCODE_PAUSE) {
        Pause(machine, !paused_);
        return;
      }
      if ((mods & KMOD_CTRL) != 0 && code == SDL_SCANCODE_F8) {
        SetNotice(sound_controls_.ToggleMute());
        return;
      }
      if ((mods & KMOD_CTRL) != 0 && code == SDL_SCANCODE_F11) {
        SetNotice(sound_controls_.Softer());
        return;
      }
      if ((mods & KMOD_CTRL) != 0 && code == SDL_SCANCODE_F12) {
        SetNotice(sound_controls_.Louder());
        return;
      }
      if (paused_) return;  // the emulated PC takes no keys while it stands still
      const auto pc_key = PcKeyForScancode(code);
      if (!pc_key) return;
      machine.KeyDown(pc_key->make_code, pc_key->extended);
      held_keys_.insert(code);
    } else {
      // Only keys whose press reached the PC are released there (not the hot keys).
      if (held_keys_.erase(code) == 0) return;
      const auto pc_key = PcKeyForScancode(code);
      machine.KeyUp(pc_key->make_code, pc_key->extended);
    }
  }

  void MouseButton(emu::Machine& machine, const SDL_MouseButtonEvent& button) {
    int pc_button = -1;
    if (button.button == SDL_BUTTON_LEFT) pc_button = 0;
    if (button.button == SDL_BUTTON_RIGHT) pc_button = 1;
    if (pc_button < 0) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    machine.MouseButton(pc_button, down);
    buttons_down_[pc_button] = down;
  }

  // Keys and buttons held when the window loses the focus would never see their release.
  void ReleaseAll(emu::Machine& machine) {
    for (SDL_Scancode code : held_keys_) {
      const auto pc_key = PcKeyForScancode(code);
      machine.KeyUp(pc_key->make_code, pc_key->extended);
    }
    held_keys_.clear();
    for (int b = 0; b < 2; ++b) {
      if (buttons_down_[b]) machine.MouseButton(b, false);
      buttons_down_[b] = false;
    }
  }

  // Seamless: the driver's pointer goes where the host pointer is. Locked: the host's
  // motion moves it, scaled from window pixels to screen pixels.
  void MovePointer(emu::Machine& machine) {
    moved_ = false;
    const Rect view = WindowView();
    if (view.w <= 0 || view.h <= 0) return;
    if (!locked_) {
      const int screen_x = (host_x_ - view.x) * shown_width() / view.w;
      const int screen_y = (host_y_ - view.y) * kModeLines / view.h;
      MovePointerTo(machine, ColumnForScreenX(std::max(0, screen_x)),
                    RowForScreenY(std::max(0, screen_y)));
      return;
    }
    const DriverPointer pointer = ReadDriverPointer(machine);
    carry_x_ += static_cast<double>(relative_x_) * shown_width() / view.w / kCursorScale;
    carry_y_ += static_cast<double>(relative_y_) * kModeLines / view.h / kCursorScale;
    relative_x_ = relative_y_ = 0;
    const int columns = static_cast<int>(carry_x_);
    const int rows = static_cast<int>(carry_y_);
    carry_x_ -= columns;
    carry_y_ -= rows;
    if (columns != 0 || rows != 0) {
      MovePointerTo(machine, pointer.column + columns, pointer.row + rows);
    }
  }

  // When the program sets the driver's position, the hidden host pointer jumps there too, and
  // host motion from before the jump is dropped, so the program's move holds.
  void FollowProgramPointer(emu::Machine& machine) {
    const DriverPointer pointer = ReadDriverPointer(machine);
    if (pointer.positions_set == positions_seen_) return;
    positions_seen_ = pointer.positions_set;
    if (locked_ || SDL_GetMouseFocus() != window_) return;
    SDL_FlushEvent(SDL_MOUSEMOTION);
    moved_ = false;
    WarpTo(pointer);
  }

  void WarpTo(const DriverPointer& pointer) {
    const Rect view = WindowView();
    const int screen_x = ScreenXForColumn(pointer.column);
    const int screen_y = ScreenYForRow(pointer.row);
    // The middle of the screen pixel, so the way back lands on the same pixel.
    const int x = view.x + (2 * screen_x + 1) * view.w / (2 * shown_width());
    const int y = view.y + (2 * screen_y + 1) * view.h / (2 * kModeLines);
    SDL_WarpMouseInWindow(window_, x, y);
    host_x_ = x;
    host_y_ = y;
  }

  // The letterbox in window coordinates, which mouse events use.
  Rect WindowView() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return FitAspect(width, height);
  }
  int shown_width() const { return shown_.width > 0 ? shown_.width : SCREEN_WIDTH; }

  void ToggleFullscreen() {
    fullscreen_->Toggle();
    must_present_ = true;
  }

  // The emulated PC stops inside its frame handler while paused, so no virtual time passes and
  // nothing is lost or skipped; the pacing starts again from the wall clock on the way out.
  void Pause(emu::Machine& machine, bool on) {
    paused_ = on;
    paused_by_focus_ = false;
    if (on) {
      ReleaseAll(machine);
      SetNotice("paused: Pause goes on");
    } else {
      pacing_.Restart();
      SetNotice("");
    }
  }

  void ToggleMouseLock(emu::Machine& machine) {
    locked_ = !locked_;
    SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE);
    relative_x_ = relative_y_ = 0;
    carry_x_ = carry_y_ = 0;
    if (!locked_) {
      // Back to seamless: the host pointer reappears where the cursor is.
      WarpTo(ReadDriverPointer(machine));
      SDL_ShowCursor(SDL_DISABLE);
    }
    SetNotice(locked_ ? "mouse locked: Ctrl+F10 frees it" : "mouse free");
  }

  void Screenshot() {
    const std::filesystem::path directory = config_.screenshot_dir.empty()
                                                ? DefaultScreenshotDirectory()
                                                : std::filesystem::path(config_.screenshot_dir);
    const SavedScreenshot saved = SaveScreenshot(shown_, directory);
    if (!saved.error.empty()) {
      err_ << "tarvok: screenshot not saved: " << saved.error << "\n";
      SetNotice("screenshot not saved: " + saved.error);
      return;
    }
    out_ << "tarvok: screenshot saved: " << saved.indexed.string() << " and "
         << saved.aspect.string() << "\n";
    out_.flush();
    SetNotice("screenshot saved in " + directory.string());
  }

  void SetNotice(const std::string& notice) {
    notice_ = notice;
    notice_until_ = Clock::now() + kNoticeTime;
    must_present_ = true;
    const std::string title = notice.empty() ? kTitle : std::string(kTitle) + " - " + notice;
    SDL_SetWindowTitle(window_, title.c_str());
  }

  // A notice goes after its two seconds; the pause's stays while the pause lasts.
  void ExpireNotice() {
    if (!notice_.empty() && !paused_ && Clock::now() >= notice_until_) SetNotice("");
  }

  void Sound() {
    if (sound_ == nullptr) return;
    samples_ = sound_->Take();
    sound_controls_.Apply(samples_);
    if (const std::string error = audio_->Play(samples_); !error.empty()) {
      err_ << "tarvok: " << error << "\n";
    }
  }

  const RunConfig& config_;
  std::ostream& out_;
  std::ostream& err_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SurfaceView> surface_view_;  // with the software renderer only
  bool surface_current_ = false;               // the window shows what the surface view last drew
  bool texture_stale_ = true;                  // the texture lags behind shown_
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  SmallPicture small_picture_;  // below 480 lines
  std::unique_ptr<Fullscreen> fullscreen_;
  std::unique_ptr<AudioOutput> audio_ = std::make_unique<AudioOutput>();
  SoundTap* sound_ = nullptr;
  SoundControls sound_controls_;
  std::vector<int16_t> samples_;
  bool paused_ = false;
  bool paused_by_focus_ = false;

  static constexpr uint64_t kUnknownChanges = UINT64_MAX;
  IndexedImage shown_;
  uint64_t shown_changes_ = kUnknownChanges;  // the machine's ScreenChanges() when shown_ was
  bool must_present_ = false;

  Pacing pacing_;
  int unpaced_frames_ = 0;
  int quiet_frames_ = 0;  // frames in a row that changed nothing and had no input

  std::set<SDL_Scancode> held_keys_;
  bool buttons_down_[2] = {false, false};
  bool locked_ = false;
  bool moved_ = false;
  int host_x_ = 0, host_y_ = 0;
  int relative_x_ = 0, relative_y_ = 0;
  double carry_x_ = 0, carry_y_ = 0;
  uint64_t positions_seen_ = 0;

  std::string notice_;
  Clock::time_point notice_until_;
};

}  // namespace

int RunWindow(const RunConfig& config, const ProgramHooks& program, std::ostream& out,
              std::ostream& err) {
  const std::unique_ptr<Session> session = StartSession(config, err);
  if (!session) return kExitUsage;
  Window window(config, out, err);
  if (const std::string error = window.Open(); !error.empty()) {
    err << "tarvok: " << error << "\n";
    return kExitHostFailed;
  }
  emu::Machine& machine = session->machine();
  window.SetSound(&session->sound());
  const int exit_code =
      session->Run(program, [&](const emu::Frame& frame) { window.OnFrame(machine, frame); });
  if (exit_code >= 0) window.ShowEnd(machine, exit_code);
  session->ReportUnhandledPorts(err);
  return exit_code >= 0 ? exit_code : 0;
}

}  // namespace host
