#include "app/read_as_user.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace app {

namespace {

// What the child tells its parent through a pipe: the step it got to and
// that step's errno, 0 for a file it opened.
enum class Step : int { SetGroups, SetGid, SetUid, Open };
struct ChildAnswer {
  Step step;
  int error;
};

const char* stepName(Step step) {
  switch (step) {
    case Step::SetGroups:
      return "setgroups";
    case Step::SetGid:
      return "setgid";
    case Step::SetUid:
      return "setuid";
    case Step::Open:
      return "open";
  }
  return "?";
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The groups `user` is in, found by the parent: the child calls nothing but
// system calls between fork() and _exit().
std::vector<gid_t> groupsOf(const char* user, gid_t primary) {
  std::vector<gid_t> groups(32);
  int count = int(groups.size());
  while (::getgrouplist(user, primary, groups.data(), &count) < 0) {
    if (count <= int(groups.size())) count = int(groups.size()) * 2;
    groups.resize(std::size_t(count));
  }
  groups.resize(std::size_t(count));
  return groups;
}

[[noreturn]] void answerAndExit(int pipe, Step step, int error) {
  const ChildAnswer answer{step, error};
  [[maybe_unused]] const ssize_t written = ::write(pipe, &answer, sizeof answer);
  ::_exit(0);
}

}  // namespace

ReadAsUser openAsUser(const QString& path, const QByteArray& user) {
  errno = 0;
  const passwd* account = ::getpwnam(user.constData());
  if (!account) return {ReadAsUser::Outcome::NoSuchUser, {}};
  const uid_t uid = account->pw_uid;
  const gid_t gid = account->pw_gid;
  const std::vector<gid_t> groups = groupsOf(user.constData(), gid);
  const QByteArray file = QFile::encodeName(path);

  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0)
    return {ReadAsUser::Outcome::NotChecked, QStringLiteral("pipe: ") + systemError(errno)};
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(pipe[0]);
    ::close(pipe[1]);
    return {ReadAsUser::Outcome::NotChecked, QStringLiteral("fork: ") + systemError(error)};
  }
  if (child == 0) {
    ::close(pipe[0]);
    // Groups first: once the ids are the user's, they can no longer be set.
    if (::setgroups(groups.size(), groups.data()) != 0) answerAndExit(pipe[1], Step::SetGroups, errno);
    if (::setgid(gid) != 0) answerAndExit(pipe[1], Step::SetGid, errno);
    if (::setuid(uid) != 0) answerAndExit(pipe[1], Step::SetUid, errno);
    // Non-blocking, so that a FIFO in the file's place cannot hold the check.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    answerAndExit(pipe[1], Step::Open, fd < 0 ? errno : 0);
  }
  ::close(pipe[1]);
  ChildAnswer answer{};
  ssize_t got = 0;
  do {
    got = ::read(pipe[0], &answer, sizeof answer);
  } while (got < 0 && errno == EINTR);
  ::close(pipe[0]);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (got != ssize_t(sizeof answer))
    return {ReadAsUser::Outcome::NotChecked, QStringLiteral("the checking process gave no answer")};
  if (answer.step != Step::Open)
    return {ReadAsUser::Outcome::NotChecked,
            QString::fromLatin1(stepName(answer.step)) + QStringLiteral(": ") + systemError(answer.error)};
  if (answer.error != 0) return {ReadAsUser::Outcome::Refused, systemError(answer.error)};
  return {ReadAsUser::Outcome::Opened, {}};
}

}  // namespace app
