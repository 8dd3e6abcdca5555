// Plain file access and the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// File access by handle, as the HTML log needs it; every handle from 0 up
// is a file, -1 is a failure, FERROR then tells the operating-system code
// (0 after success).
bool fileExists(std::string_view path);
int fcreate(std::string_view path);       // creates or empties
int fopen(std::string_view path, int mode);  // mode 0 read, 1 write, 2 both
int64_t fseek(int handle, int64_t offset, int origin);  // origin 0, 1, 2
int64_t fwrite(int handle, std::string_view bytes);
// Writes all of `bytes` at the end of the file, or nothing: a write that
// stops part way (a full disk, the file-size limit) is cut off again.
// False, with FERROR set, when nothing was written.
bool fwriteWhole(int handle, std::string_view bytes);
bool fclose(int handle);
int ferror();
// A write beyond the process's file-size limit fails (EFBIG) instead of
// ending the process with SIGXFSZ. Every layer that opens files for writing
// calls it; it acts once.
void keepRunningPastFileSizeLimit();
// Reads a whole text file; "" when it cannot be read or is no regular file.
std::string readFile(std::string_view path);

// The console: lines go to an output sink and keys come from an input
// source (stdout and stdin unless replaced, as tests do).
struct Console {
  virtual ~Console() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual int waitKey() = 0;  // blocks until a key; -1 at end of input
};
Console& console();
void setConsole(Console* c);  // nullptr restores the standard console

// Console primitives of the reports: colour such as "BG+/RB", clear the
// screen (cursor to row 0, column 0), one line (a line break, then the text),
// wait for one key.
void consoleSetColor(std::string_view spec);
void consoleClear();
void consoleLine(std::string_view text);
int consoleWaitKey();

}  // namespace rt
