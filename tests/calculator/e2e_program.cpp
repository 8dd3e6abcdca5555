// The real program on an X server with a window manager: started as a user
// starts it, driven by mouse clicks and keys, read back through the
// clipboard and the screen's pixels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs a shell command, returns what it prints on stdout.
std::string output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A child process of this test, ended by its id when the test is done.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::string& display, const std::string& cwd, const std::string& log) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      kill(-pid_, SIGTERM);
      waitFor(2s);
      if (!exited_) kill(-pid_, SIGKILL), waitFor(2s);
    }
  }
  pid_t pid() const { return pid_; }
  bool running() { return !waitFor(0ms).has_value(); }
  // The exit code once the process has ended within `limit`.
  std::optional<int> waitFor(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(20ms);
    }
    return exited_ ? std::optional<int>(code_) : std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int code_ = 0;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "{" << c.r << ", " << c.g << ", " << c.b << "}";
}

struct Image {
  int width = 0, height = 0;
  std::string bytes;  // RGB
  Rgb at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
            static_cast<unsigned char>(bytes[i + 2])};
  }
};

Image parsePpm(const std::string& ppm) {
  Image img;
  std::istringstream in(ppm);
  std::string magic;
  int maxval = 0;
  in >> magic >> img.width >> img.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  img.bytes = ppm.substr(static_cast<size_t>(in.tellg()));
  if (img.bytes.size() < static_cast<size_t>(img.width) * img.height * 3) return {};
  return img;
}

// Polls `done` until it holds or `limit` has passed: what the program shows
// lags behind the events sent to it.
template <class F>
bool within(std::chrono::milliseconds limit, F done) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

const Rgb kWindowColour{236, 233, 216};
const Rgb kHistoryBack{64, 0, 64};

// One X server with openbox on a display number of this layer's own range,
// and the calculator copied into a folder of its own.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("calc-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "home");
    fs::copy_file(CALC_EXE, dir_ / "bin" / "calculator");
    // Displays :81 to :84, then :181 to :189 while parallel runs hold those.
    std::vector<int> numbers;
    for (int n = 81; n <= 84; ++n) numbers.push_back(n);
    for (int n = 181; n <= 189; ++n) numbers.push_back(n);
    for (int n : numbers) {
      if (!display_.empty()) break;
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      std::string d = ":" + std::to_string(n);
      auto x = std::make_unique<Child>(
          std::vector<std::string>{"Xvfb", d, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"}, "", "/",
          (dir_ / ("xvfb" + std::to_string(n) + ".log")).string());
      // The server is ours once its lock file names it: a server of a test
      // that runs beside this one may have taken the number first.
      auto ours = [&] {
        std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
        pid_t owner = 0;
        return (lock >> owner) && owner == x->pid() && fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
      };
      within(5s, [&] { return !x->running() || ours(); });
      if (x->running() && ours()) {
        display_ = d;
        xvfb_ = std::move(x);
      }
    }
    ASSERT_FALSE(display_.empty()) << "no X server could be started on :81 to :84 or :181 to :189";
    // The socket exists before the server takes connections, and a server
    // without -noreset drops everyone when its last client leaves; openbox
    // refused at such a moment gives up at once.
    ASSERT_TRUE(within(10s, [&] { return !x("xdpyinfo | head -1").empty(); })) << "X server not answering";
    wm_ = std::make_unique<Child>(std::vector<std::string>{"openbox"}, display_, "/", (dir_ / "wm.log").string());
    // A loaded machine can take seconds to bring the window manager up.
    ASSERT_TRUE(within(20s, [&] {
      return x("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    })) << "openbox did not come up: " << slurp(dir_ / "wm.log");
  }

  void TearDown() override {
    calc_.reset();
    wm_.reset();
    xvfb_.reset();
    fs::remove_all(dir_);
  }

  std::string x(const std::string& cmd) { return output("DISPLAY=" + display_ + " " + cmd + " 2>/dev/null"); }

  // Starts the program as a user does and waits for its window.
  void startCalculator() {
    calc_ = std::make_unique<Child>(std::vector<std::string>{(dir_ / "bin" / "calculator").string()}, display_,
                                    (dir_ / "home").string(), (dir_ / "calculator.log").string());
    for (int i = 0; i < 200 && window_.empty(); ++i) {
      std::istringstream ids(x("xdotool search --onlyvisible --name '^Calculator$'"));
      ids >> window_;
      if (window_.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window_.empty()) << "no visible window; program says: " << log();
    x("xdotool windowactivate --sync " + window_);
    ASSERT_TRUE(within(5s, [&] { return locateClientArea(); })) << "no history box on the screen";
  }

  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string log() { return slurp(dir_ / "calculator.log"); }

  Image screenshot() { return parsePpm(x("import -window root -depth 8 ppm:-")); }

  // The client area's origin on the screen, found from the history box,
  // whose inside (its colour) begins inside a 2-pixel sunken edge at col
  // 58, row 240 of the client area.
  bool locateClientArea() {
    Image img = screenshot();
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.at(x, y) == kHistoryBack) {
          originX_ = x - 2 - 58;
          originY_ = y - 2 - 240;
          return true;
        }
    return false;
  }

  Rgb pixel(const Image& img, int col, int row) const { return img.at(originX_ + col, originY_ + row); }

  // Bright pixels (the history's white text) inside the history box.
  int brightInHistory(const Image& img) const {
    int n = 0;
    for (int row = 244; row < 330; ++row)
      for (int col = 62; col < 280; ++col) {
        Rgb c = pixel(img, col, row);
        if (c.r > 180 && c.g > 180 && c.b > 180) ++n;
      }
    return n;
  }

  // A click in the middle of a control given by its client position and size.
  void click(int col, int row, int width = 40, int height = 30) {
    x("xdotool mousemove --sync " + std::to_string(originX_ + col + width / 2) + " " +
      std::to_string(originY_ + row + height / 2) + " click 1");
    std::this_thread::sleep_for(100ms);
  }
  void key(const std::string& keys) {
    x("xdotool key --delay 50 " + keys);
    std::this_thread::sleep_for(100ms);
  }

  // Ends within a few seconds with exit code 0 and leaves no error log.
  void expectCleanEnd() {
    std::optional<int> code = calc_->waitFor(5s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0) << log();
    EXPECT_FALSE(fs::exists(dir_ / "bin" / "ErrorLog.htm"));
    EXPECT_FALSE(fs::exists(dir_ / "BIN" / "ErrorLog.htm"));
    EXPECT_FALSE(fs::exists(dir_ / "home" / "ErrorLog.htm"));
  }

  fs::path dir_;
  std::string display_, window_;
  std::unique_ptr<Child> xvfb_, wm_, calc_;
  int originX_ = -1, originY_ = -1;
};

// Client positions of the buttons used here.
struct At {
  int col, row;
};
const At kPlus{265, 60}, kTwo{109, 106}, kSeven{55, 199}, kDivide{265, 199}, kEquals{265, 15}, kClear{163, 60};

TEST_F(Program, ButtonsKeysHistoryAndFileExit) {
  startCalculator();
  Image before = screenshot();
  EXPECT_EQ(pixel(before, 30, 100), kWindowColour);
  EXPECT_EQ(pixel(before, 30, 300), kWindowColour);
  EXPECT_EQ(pixel(before, 150, 340), kHistoryBack);
  EXPECT_EQ(brightInHistory(before), 0);

  // The "1" button has the focus: space presses it, Tab moves on.
  key("space Tab Tab space");
  for (At b : {kPlus, kTwo, kEquals, kClear, kSeven, kDivide, kTwo, kEquals}) click(b.col, b.row);

  Image after;
  within(5s, [&] { return brightInHistory(after = screenshot()) > 50; });
  EXPECT_EQ(pixel(after, 30, 100), kWindowColour);
  EXPECT_EQ(pixel(after, 150, 350), kHistoryBack);
  EXPECT_GT(brightInHistory(after), 50) << "no history text on the screen";
  // The picture of the window that the documentation shows.
  if (const char* path = std::getenv("CALC_SCREENSHOT")) x("import -frame -window " + window_ + " " + path);

  // Select all of the history box and copy it.
  click(58, 240, 250, 140);
  key("ctrl+a ctrl+c");
  std::string copied;
  within(5s, [&] { return !(copied = x("timeout 5 xclip -o -selection clipboard")).empty(); });
  // The history's CR LF line ends reach the clipboard as Linux line ends.
  EXPECT_EQ(copied, "13+2\n---> 15\n7/2\n---> 3.50");

  // File, Exit: the menu bar lies above the client area.
  // The popup covers the empty strip above the "Input" label; its item's
  // text is dark.
  auto darkInPopup = [&] {
    Image img = screenshot();
    int n = 0;
    for (int row = 2; row < 18; ++row)
      for (int col = 4; col < 50; ++col) {
        Rgb c = pixel(img, col, row);
        if (c.r < 100 && c.g < 100 && c.b < 100) ++n;
      }
    return n > 5;
  };
  ASSERT_FALSE(darkInPopup());
  x("xdotool mousemove --sync " + std::to_string(originX_ + 15) + " " + std::to_string(originY_ - 10) +
    " click 1");
  ASSERT_TRUE(within(5s, darkInPopup)) << "the File popup did not open";
  x("xdotool mousemove --sync " + std::to_string(originX_ + 25) + " " + std::to_string(originY_ + 10) +
    " click 1");
  expectCleanEnd();
}

TEST_F(Program, CloseBoxEndsTheProgram) {
  startCalculator();
  click(kSeven.col, kSeven.row);
  // The close box is the rightmost button of the title bar that openbox
  // draws above the client area.
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_TRUE(within(10s, [&] {
    std::istringstream extents(x("xprop -id " + window_ + " _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'"));
    extents >> left >> right >> top >> bottom;
    return top > 5;
  })) << "no title bar";
  // xwininfo, not xdotool, tells where a reparented window really is.
  std::istringstream geometry(x("xwininfo -id " + window_));
  std::string line;
  int wx = 0, wy = 0, ww = 0;
  while (std::getline(geometry, line)) {
    std::istringstream fields(line);
    std::string a, b, c;
    int v = 0;
    if (line.find("Absolute upper-left X:") != std::string::npos && (fields >> a >> b >> c >> v)) wx = v;
    if (line.find("Absolute upper-left Y:") != std::string::npos && (fields >> a >> b >> c >> v)) wy = v;
    if (line.find("Width:") != std::string::npos && (fields >> a >> v)) ww = v;
  }
  ASSERT_GT(ww, 0) << "no window geometry";
  x("xdotool mousemove --sync " + std::to_string(wx + ww - 10) + " " + std::to_string(wy - top / 2) + " click 1");
  expectCleanEnd();
}

}  // namespace
