#include "dbf/table.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

#include "dbf/dbf.h"
#include "rt/error.h"
#include "rt/io.h"
#include "rt/text.h"

namespace dbf::detail {
namespace {

// Sharing modes live on a byte far above every contract range: shared opens
// hold it for reading, exclusive ones for writing, so each refuses the other.
constexpr int64_t kShareLockOffset = int64_t{1} << 62;
// The turn of this layer's waits for the locks of a table, and the byte
// its waiters hold, beside it: see Table::waitLock.
constexpr int64_t kTurnOffset = kShareLockOffset + 1, kWaitingOffset = kShareLockOffset + 2;
// How long one giving the turn up waits at most for a waiter to take it.
constexpr std::chrono::milliseconds kHandOver{5};
// Record locks of any 32-bit record number, with the file lock.
constexpr int64_t kLockSpan = kFileLockLength + (int64_t{1} << 32);

constexpr char kEndMark = 0x1A;

uint32_t le16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t le32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct flock lockRange(short type, int64_t start, int64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fl;
}

// Never waits: a lock that is held elsewhere is refused.
bool setLock(int fd, short type, int64_t start, int64_t length) {
  struct flock fl = lockRange(type, start, length);
  int rc;
  do {
    rc = fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// What a refused lock sets errno to when another holds it.
bool heldElsewhere(int err) { return err == EAGAIN || err == EACCES; }

// Whether another holds a lock of any kind on the byte.
bool lockedElsewhere(int fd, int64_t offset) {
  struct flock fl = lockRange(F_WRLCK, offset, 1);
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// A signal to this thread alone once `after` has passed, and each
// millisecond from then on, whose handler does nothing: a wait in the
// system returns to look at the clock, and one begun just as the first came
// ends at the next. Until then the waits stay in the system's queue, in the
// order they came. The handler and the thread's signal mask come back as
// they were at the end.
class WakeUp {
 public:
  explicit WakeUp(std::chrono::nanoseconds after) {
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);  // and no SA_RESTART: the wait returns
    sigaction(wakeSignal(), &quiet, &handler_);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, wakeSignal());
    pthread_sigmask(SIG_UNBLOCK, &only, &mask_);
    sigevent ev {};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = wakeSignal();
    ev._sigev_un._tid = gettid();  // glibc names no member for it
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(after);
    const itimerspec times{{0, 1000000}, {s.count(), (after - s).count()}};
    created_ = timer_create(CLOCK_MONOTONIC, &ev, &timer_) == 0;
    armed_ = created_ && timer_settime(timer_, 0, &times, nullptr) == 0;
  }
  ~WakeUp() {
    if (created_) timer_delete(timer_);  // a signal raised before went to the handler as this returned
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    sigaction(wakeSignal(), &handler_, nullptr);
  }
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;
  explicit operator bool() const { return armed_; }

 private:
  static int wakeSignal() { return SIGRTMAX; }
  struct sigaction handler_ {};
  sigset_t mask_{};
  timer_t timer_{};
  bool created_ = false, armed_ = false;
};

// A write lock, waited for until `end` while another holds it; any other
// refusal is at once. The wait is the system's, which grants a lock given
// up to a waiter at once. 0, or the errno of the refusal (EAGAIN: held
// elsewhere until the end).
int lockBy(int fd, int64_t start, int64_t length, std::chrono::steady_clock::time_point end) {
  if (setLock(fd, F_WRLCK, start, length)) return 0;
  if (!heldElsewhere(errno)) return errno;
  const auto now = std::chrono::steady_clock::now();
  if (now >= end) return EAGAIN;
  const WakeUp wake(end - now);
  if (!wake) return EAGAIN;
  struct flock fl = lockRange(F_WRLCK, start, length);
  while (fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
    if (errno != EINTR) return errno;
    if (std::chrono::steady_clock::now() >= end) return EAGAIN;
  }
  return 0;
}

bool readAll(int fd, void* buf, size_t n, int64_t offset) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t got = pread(fd, p, n, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

bool knownType(char t) {
  return t == 'C' || t == 'N' || t == 'F' || t == 'L' || t == 'D' || t == 'M';
}

}  // namespace

std::unique_ptr<Table> Table::open(const std::string& path, bool shared, Refusal& why) {
  rt::keepRunningPastFileSizeLimit();
  // O_NONBLOCK: a pipe or a device named as a table must not hang the open
  // (it changes nothing for a regular file).
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    why = errno == EISDIR ? Refusal{Refusal::NotAFile} : Refusal{Refusal::System, errno};
    return nullptr;
  }
  std::unique_ptr<Table> t(new Table(fd, path, shared));
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = {Refusal::System, errno};
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    why = {Refusal::NotAFile};
    return nullptr;
  }
  if (!setLock(fd, shared ? F_RDLCK : F_WRLCK, kShareLockOffset, 1)) {
    why = {Refusal::System, heldElsewhere(errno) ? rt::kOsSharingViolation : errno};
    return nullptr;
  }
  if (!t->parseHeader()) {
    why = {Refusal::Damaged};
    return nullptr;
  }
  // The size is taken after the count: an appender writes its row before it
  // counts it, so the size then covers every counted row.
  if (fstat(fd, &st) != 0) {
    why = {Refusal::System, errno};
    return nullptr;
  }
  if (st.st_size < t->recordOffset(t->count_ + 1)) {  // cut short
    why = {Refusal::Damaged};
    return nullptr;
  }
  t->goTo(1);
  return t;
}

Table::~Table() { ::close(fd_); }

bool Table::parseHeader() {
  unsigned char h[32];
  if (!readAll(fd_, h, 32, 0)) return false;
  if (h[0] != 0x03 && h[0] != 0x83) return false;
  headerSize_ = le16(h + 8);
  recordSize_ = le16(h + 10);
  count_ = le32(h + 4);
  if (headerSize_ < 32 + 32 + 1) return false;

  std::string block(headerSize_ - 32, '\0');
  if (!readAll(fd_, block.data(), block.size(), 32)) return false;
  uint32_t offset = 1;
  size_t pos = 0;
  for (;; pos += 32) {
    if (pos >= block.size()) return false;  // no terminator
    if (block[pos] == '\r') break;
    if (pos + 32 > block.size()) return false;
    const char* d = block.data() + pos;
    size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != '\0') ++nameLen;
    Field f{rt::upper(std::string_view(d, nameLen)), d[11], offset,
            static_cast<unsigned char>(d[16]), static_cast<uint8_t>(d[17])};
    if (f.name.empty() || !knownType(f.type) || f.length == 0 || field(f.name)) return false;
    offset += f.length;
    fields_.push_back(std::move(f));
  }
  // The rows begin right after the terminator; a header length that says
  // otherwise would shift every row.
  if (pos + 1 != block.size()) return false;
  return !fields_.empty() && offset == recordSize_;
}

const Field* Table::field(std::string_view name) const {
  for (const Field& f : fields_)
    if (rt::iequals(f.name, name)) return &f;
  return nullptr;
}

int64_t Table::readCount() {
  unsigned char c[4];
  if (readAll(fd_, c, 4, 4)) count_ = le32(c);
  return count_;
}

int64_t Table::count() {
  if (appended_) return rec_;  // under the append lock: nobody else appends
  return shared_ ? readCount() : count_;
}

bool Table::goTo(int64_t rec) {
  buf_.assign(recordSize_, ' ');
  int64_t n = count();  // also for the end position, which follows the rows others appended
  if (rec >= 1 && rec <= n && readAll(fd_, buf_.data(), recordSize_, recordOffset(rec))) {
    rec_ = rec;
    atEnd_ = false;
    return true;
  }
  buf_.assign(recordSize_, ' ');  // a short read may have filled part of it
  rec_ = n + 1;
  atEnd_ = true;
  return false;
}

Status Table::writeAt(int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = pwrite(fd_, bytes.data(), bytes.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return {Status::Write, put < 0 ? errno : ENOSPC};
    bytes.remove_prefix(static_cast<size_t>(put));
    offset += put;
  }
  dirty_ = true;
  return {};
}

Status Table::appendBlank() {
  if (Status s = flush(); !s) return s;
  if (int err = lockBy(fd_, kAppendLockOffset, 1, std::chrono::steady_clock::now() + kAppendLockWait))
    return {Status::AppendLock, err};
  unsigned char c4[4];
  if (!readAll(fd_, c4, 4, 4)) {
    int err = errno ? errno : EIO;
    setLock(fd_, F_UNLCK, kAppendLockOffset, 1);
    return {Status::Write, err};
  }
  appended_ = true;
  rec_ = int64_t{le32(c4)} + 1;
  atEnd_ = false;
  buf_.assign(recordSize_, ' ');
  return {};
}

// The row with the end mark behind it, then the header's date and count, so
// that no reader, and no writer killed in between, meets a counted row whose
// fields are not in the file. A row left uncounted is overwritten by the
// next append.
Status Table::writeAppended() {
  appended_ = false;
  changedFrom_ = changedTo_ = 0;
  std::string row = buf_;
  row += kEndMark;
  Status s = writeAt(recordOffset(rec_), row);
  if (s) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const auto c = static_cast<uint32_t>(rec_);
    const char head[7] = {static_cast<char>(tm.tm_year), static_cast<char>(tm.tm_mon + 1),
                          static_cast<char>(tm.tm_mday), static_cast<char>(c),
                          static_cast<char>(c >> 8), static_cast<char>(c >> 16),
                          static_cast<char>(c >> 24)};
    s = writeAt(1, std::string_view(head, sizeof head));
  }
  setLock(fd_, F_UNLCK, kAppendLockOffset, 1);
  if (s) {
    count_ = rec_;
  } else {  // not counted: the row is not there
    atEnd_ = true;
    buf_.assign(recordSize_, ' ');
  }
  return s;
}

void Table::writeField(const Field& f, std::string_view bytes) {
  buf_.replace(f.offset, f.length, bytes);
  markChanged(f.offset, f.offset + f.length);
}

void Table::markDeleted() {
  buf_[0] = '*';
  markChanged(0, 1);
}

void Table::markChanged(size_t from, size_t to) {
  if (changedFrom_ == changedTo_) {
    changedFrom_ = from;
    changedTo_ = to;
  } else {
    changedFrom_ = std::min(changedFrom_, from);
    changedTo_ = std::max(changedTo_, to);
  }
}

Status Table::flush() {
  if (appended_) return writeAppended();
  if (changedFrom_ == changedTo_) return {};
  Status s = writeAt(recordOffset(rec_) + static_cast<int64_t>(changedFrom_),
                     std::string_view(buf_).substr(changedFrom_, changedTo_ - changedFrom_));
  changedFrom_ = changedTo_ = 0;
  return s;
}

Status Table::sync() {
  if (Status s = flush(); !s) return s;
  if (!dirty_) return {};
  if (fsync(fd_) != 0) return {Status::Write, errno};
  dirty_ = false;
  return {};
}

bool Table::tryLock(int64_t start, int64_t length) {
  return setLock(fd_, F_WRLCK, start, length);
}

// This layer's waits for the locks of a table take turns: the turn is held
// from the start of a wait until the locks are given up, and the system
// queues the waits for it in the order they came and grants it to the
// first, so they meet the locks one at a time in that order. The turn is
// never asked for while a lock of the table is held, so nothing deadlocks.
bool Table::waitLock(int64_t start, int64_t length, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  const bool hadTurn = turn_;
  if (!turn_) {
    setLock(fd_, F_RDLCK, kWaitingOffset, 1);
    turn_ = lockBy(fd_, kTurnOffset, 1, end) == 0;
    setLock(fd_, F_UNLCK, kWaitingOffset, 1);
    if (!turn_) return false;
  }
  if (lockBy(fd_, start, length, end) == 0) return true;
  if (!hadTurn) giveTurnUp();
  return false;
}

// While another waits for the turn, waits a moment until one has taken it,
// so that this process, asking again at once, queues behind them instead
// of taking it again before the next one wakes.
void Table::giveTurnUp() {
  turn_ = false;
  setLock(fd_, F_UNLCK, kTurnOffset, 1);
  const auto end = std::chrono::steady_clock::now() + kHandOver;
  while (lockedElsewhere(fd_, kWaitingOffset) && !lockedElsewhere(fd_, kTurnOffset) &&
         std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::microseconds(20));
}

void Table::unlockAll() {
  setLock(fd_, F_UNLCK, kFileLockOffset, kLockSpan);
  if (turn_) giveTurnUp();
}

}  // namespace dbf::detail
