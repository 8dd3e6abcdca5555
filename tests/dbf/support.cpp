/*
 * Gives the table tests their surroundings: scripts run by python3 as the independent DBF program,
 * forked helper processes, and a fresh folder with an error hook for each test. A Peer runs its
 * body in the child and trades single bytes with the parent over two pipes, which is how tests
 * order steps between processes. The hook copies each raised error into a list that the tests
 * inspect.
 */
#include "support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbf/dbf.h"
#include "rt/procs.h"

namespace dbftest {

std::string python(const std::string& script, const std::vector<std::string>& args) {
  char name[] = "/tmp/dbf-py-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  close(fd);
  std::string cmd = std::string("/usr/bin/python3 ") + name;
  // The quotes keep the shell from splitting a field list such as "name C(6); code C(3)" at its
  // semicolon. An argument must not contain a single quote itself.
  for (const std::string& a : args) cmd += " '" + a + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << "python3 failed:\n" << script << "\n" << out;
  } else {
    ADD_FAILURE() << "cannot start python3";
  }
  unlink(name);
  return out;
}

Peer::Peer(std::function<int(Peer&)> body) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) std::abort();
  pid_ = fork();
  if (pid_ == 0) {
    // Each side closes the ends it does not use; otherwise a reader would never see the end of the
    // pipe when its partner exits.
    close(down[1]);
    close(up[0]);
    in_ = down[0];
    out_ = up[1];
    int rc = body(*this);
    // Leaves without returning into the copied test, which would otherwise run on in the child.
    _exit(rc);
  }
  close(down[0]);
  close(up[1]);
  in_ = up[0];
  out_ = down[1];
}

Peer::~Peer() {
  if (pid_ > 0) {
    // Closing this end first wakes a child blocked in recv, so the wait cannot hang on it.
    close(out_);
    out_ = -1;
    wait();
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

void Peer::send(char c) {
  if (write(out_, &c, 1) != 1) std::abort();
}

char Peer::recv() {
  char c = 0;
  // End of pipe and errors give 0, so 0 cannot serve as a message.
  return read(in_, &c, 1) == 1 ? c : 0;
}

bool Peer::readable(int ms) {
  pollfd p{in_, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

int Peer::wait() {
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
  // A later call, such as the destructor's, then finds no child to wait for.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void DbfTest::SetUp() {
  char tmpl[] = "/tmp/dbf-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  rt::resetForTests();
  dbf::registerModule();
  rt::errorBlock(rt::Value::block("{HOOK}", [this](rt::Args& a) {
    errors_.push_back(*a[1].error());
    return hookAnswer_;
  }));
}

void DbfTest::TearDown() {
  rt::resetForTests();
  std::filesystem::remove_all(dir_);
}

std::string DbfTest::makeTable(const std::string& name, const std::string& spec) {
  std::string p = path(name);
  python("import dbf, sys\n"
         "t = dbf.Table(sys.argv[1], sys.argv[2], dbf_type='db3')\n"
         "t.close()\n",
         {p, spec});
  return p;
}

std::string DbfTest::fiveRows() {
  std::string p = path("t.dbf");
  python("import dbf, sys\n"
         "t = dbf.Table(sys.argv[1], 'name C(4)', dbf_type='db3')\n"
         "t.open(dbf.READ_WRITE)\n"
         "for i in range(5): t.append(('r%d' % i,))\n"
         "t.close()\n",
         {p});
  return p;
}

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace dbftest
