/* Fault injection for the game's data folder, loaded with LD_PRELOAD by the
 * kill and damaged-files tests (never part of the game). It watches the
 * durability points of files under GR_FAULT_DIR: every write, sync, rename and
 * truncation. Controlled by the environment:
 *
 *   GR_FAULT_DIR=path       the folder watched (required for anything below)
 *   GR_FAULT_TRACE=file     appends "<n> <op> <path>" for every point
 *   GR_KILL_AT=n            SIGKILL at the n-th point, before it happens
 *   GR_FAULT_DENY=text      opening a watched file whose path holds `text`
 *                           fails with EACCES (as an unreadable file)
 *   GR_FAULT_READONLY=1     the folder acts as read-only: creating, renaming
 *                           and removing its entries fail with EACCES
 *   GR_FAULT_FULL_AFTER=n   after n bytes written to watched files every
 *                           further write fails with ENOSPC (a full disk)
 *   GR_TIME_OFFSET=s        the wall clock runs s seconds ahead
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

/* Stands in front of the C library's file and clock calls and decides for each whether to count
   it, refuse it or pass it on to the real function. The constructor reads the environment once
   into the globals below, which the hooks then consult. A hook first turns its descriptor or path
   into an absolute name and compares it with the watched folder. Writes, syncs, renames and
   truncations that match go through point(), which counts, traces and possibly kills before any
   refusal or real call happens. Until the constructor has run, the zeroed folder length and clock
   offset let calls through unchanged. */
static char g_dir[PATH_MAX];
static size_t g_dirLen;
static int g_traceFd = -1;
/* Points are numbered from 1, so -1 never matches and means no kill. */
static long g_killAt = -1;
static const char* g_deny;
static int g_readOnly;
/* Negative means no limit, while 0 is a disk that is full from the first byte. */
static long long g_fullAfter = -1;
/* Bytes accepted so far across all watched files together, not per file. */
static long long g_written;
static long g_points;
static long g_timeOffset;
static int g_ready;

static void setUp(void) {
  if (g_ready) return;
  g_ready = 1;
  const char* dir = getenv("GR_FAULT_DIR");
  if (dir && *dir) {
    /* A folder the game is still to make is taken as it is written. */
    if (!realpath(dir, g_dir)) snprintf(g_dir, sizeof g_dir, "%s", dir);
    g_dirLen = strlen(g_dir);
    while (g_dirLen > 1 && g_dir[g_dirLen - 1] == '/') g_dir[--g_dirLen] = 0;
  }
  const char* trace = getenv("GR_FAULT_TRACE");
  /* Opened with a raw system call to stay clear of the hooks in this library. O_APPEND puts each
     line at the end of the file, so an existing trace is extended, not replaced. */
  if (trace && *trace)
    g_traceFd = (int)syscall(SYS_openat, AT_FDCWD, trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const char* kill = getenv("GR_KILL_AT");
  if (kill && *kill) g_killAt = atol(kill);
  /* Keeps a pointer into the environment, not a copy. An empty value is turned into NULL, because
     strstr finds an empty text in every path and every open would be denied. */
  g_deny = getenv("GR_FAULT_DENY");
  if (g_deny && !*g_deny) g_deny = NULL;
  const char* ro = getenv("GR_FAULT_READONLY");
  g_readOnly = ro && *ro == '1';
  const char* full = getenv("GR_FAULT_FULL_AFTER");
  if (full && *full) g_fullAfter = atoll(full);
  const char* offset = getenv("GR_TIME_OFFSET");
  if (offset && *offset) g_timeOffset = atol(offset);
}

__attribute__((constructor)) static void init(void) { setUp(); }

/* True when `path` (absolute, resolved) lies in the watched folder. */
static int watchedPath(const char* path) {
  /* The check after the prefix keeps siblings out: with "/tmp/data" watched, "/tmp/data" and
     "/tmp/data/a" match but "/tmp/database" does not. With no folder set the length is 0 and
     nothing matches. */
  return g_dirLen && path && strncmp(path, g_dir, g_dirLen) == 0 && (path[g_dirLen] == '/' || path[g_dirLen] == 0);
}

/* Asks /proc for the name behind the descriptor, so no table of open files has to be kept. Pipes
   and sockets give names such as "pipe:[5]", which have no leading slash and do not match. On
   success `out` holds the path for the trace. */
static int watchedFd(int fd, char* out, size_t size) {
  if (!g_dirLen || fd < 0) return 0;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  /* readlink does not terminate its result, hence the byte held back for the zero. */
  ssize_t n = readlink(link, out, size - 1);
  if (n <= 0) return 0;
  out[n] = 0;
  return watchedPath(out);
}

/* The absolute form of a path named relative to `dirfd`, lexically. */
static void absolute(int dirfd, const char* path, char* out, size_t size) {
  if (!path) {
    out[0] = 0;
    return;
  }
  if (path[0] == '/') {
    snprintf(out, size, "%s", path);
  } else {
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) base[0] = 0;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      ssize_t n = readlink(link, base, sizeof base - 1);
      base[n > 0 ? n : 0] = 0;
    }
    snprintf(out, size, "%s/%s", base, path);
  }
  /* The folder itself may have been named through a link: compare resolved parents. */
  char parent[PATH_MAX], resolved[PATH_MAX];
  snprintf(parent, sizeof parent, "%s", out);
  char* slash = strrchr(parent, '/');
  /* Only the parent is resolved, since the last part may not exist yet or may itself be a link
     that rename and unlink act on. A name directly under "/" is left as it is, and so is one whose
     parent cannot be resolved. */
  if (slash && slash != parent) {
    *slash = 0;
    if (realpath(parent, resolved)) {
      const size_t at = strlen(resolved);
      if (at + 1 + strlen(slash + 1) < size) {
        /* The tail moves before the new parent is copied in, as a longer parent would overwrite
           it. With "/link/a.db" and "/link" resolving to "/data/real", "a.db" goes from offset 6
           to 11, then the 10 bytes of the parent and a slash fill the front. */
        memmove(out + at + 1, out + (slash - parent) + 1, strlen(slash + 1) + 1);
        memcpy(out, resolved, at);
        out[at] = '/';
      }
    }
  }
}

/* Called before the real operation, so a kill at n leaves the effects of the earlier calls but not
   of the n-th. The trace line is written first, which means the fatal point is listed too. */
static void point(const char* op, const char* path) {
  long n = ++g_points;
  if (g_traceFd >= 0) {
    char line[PATH_MAX + 64];
    int len = snprintf(line, sizeof line, "%ld %s %s\n", n, op, path);
    /* A raw write, because the write hook would count the trace as a point if it lay in the
       watched folder. */
    if (len > 0) syscall(SYS_write, g_traceFd, line, (size_t)len);
  }
  if (g_killAt == n) {
    syscall(SYS_kill, getpid(), SIGKILL);
    /* Keeps this thread from returning to its caller and performing the operation before the
       signal lands. */
    for (;;) pause();
  }
}

/* Finds the next definition after this library; calling the plain name would re-enter the hook.
   The lookup happens on first use, so a hook called before the constructor works too. It expands
   to a declaration and a statement, so it belongs at the top of a function body. */
#define NEXT(name)                      \
  static __typeof__(&name) real_##name; \
  if (!real_##name) real_##name = dlsym(RTLD_NEXT, #name)

/* Refuses a write whole, never shortening it, and leaves refused bytes out of the total. With a
   limit of 100 and 90 written, a write of 20 fails and the total stays 90, so a following write of
   10 still fits. */
static int fullFor(size_t count) {
  if (g_fullAfter < 0) return 0;
  if (g_written + (long long)count > g_fullAfter) return 1;
  g_written += (long long)count;
  return 0;
}

ssize_t write(int fd, const void* buf, size_t count) {
  NEXT(write);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) {
    /* Counted before the space check, so a write refused for lack of space still takes a number. */
    point("write", path);
    if (fullFor(count)) {
      errno = ENOSPC;
      return -1;
    }
  }
  return real_write(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  NEXT(pwrite);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) {
    point("pwrite", path);
    if (fullFor(count)) {
      errno = ENOSPC;
      return -1;
    }
  }
  return real_pwrite(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  NEXT(pwrite64);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) {
    /* Traced under the same name as pwrite, so the trace reads alike whichever of the two symbols
       the caller was linked to. */
    point("pwrite", path);
    if (fullFor(count)) {
      errno = ENOSPC;
      return -1;
    }
  }
  return real_pwrite64(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int iovcnt) {
  NEXT(writev);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) {
    /* The buffers are summed so that the call is one point and is accepted or refused as a unit. */
    size_t total = 0;
    for (int i = 0; i < iovcnt; ++i) total += iov[i].iov_len;
    point("writev", path);
    if (fullFor(total)) {
      errno = ENOSPC;
      return -1;
    }
  }
  return real_writev(fd, iov, iovcnt);
}

int fsync(int fd) {
  NEXT(fsync);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) point("fsync", path);
  return real_fsync(fd);
}

int fdatasync(int fd) {
  NEXT(fdatasync);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) point("fdatasync", path);
  return real_fdatasync(fd);
}

int ftruncate(int fd, off_t length) {
  NEXT(ftruncate);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) point("ftruncate", path);
  return real_ftruncate(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  NEXT(ftruncate64);
  char path[PATH_MAX];
  if (watchedFd(fd, path, sizeof path)) point("ftruncate", path);
  return real_ftruncate64(fd, length);
}

static int renameCheck(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  char from[PATH_MAX], to[PATH_MAX];
  absolute(olddirfd, oldpath, from, sizeof from);
  absolute(newdirfd, newpath, to, sizeof to);
  /* One end inside the folder is enough, so moves into and out of it count as well. The point
     carries the destination's name. */
  if (!watchedPath(from) && !watchedPath(to)) return 0;
  point("rename", to);
  if (g_readOnly) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int rename(const char* oldpath, const char* newpath) {
  NEXT(rename);
  if (renameCheck(AT_FDCWD, oldpath, AT_FDCWD, newpath) < 0) return -1;
  return real_rename(oldpath, newpath);
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  NEXT(renameat);
  if (renameCheck(olddirfd, oldpath, newdirfd, newpath) < 0) return -1;
  return real_renameat(olddirfd, oldpath, newdirfd, newpath);
}

/* Opening: unreadable files and a read-only folder. */
static int openCheck(int dirfd, const char* path, int flags) {
  /* Skips the path work when neither fault that concerns opening is on. Opens are not counted as
     points. */
  if (!g_dirLen || (!g_deny && !g_readOnly)) return 0;
  char full[PATH_MAX];
  absolute(dirfd, path, full, sizeof full);
  if (!watchedPath(full)) return 0;
  /* The text is sought in the whole resolved path, folder part included, not just in the file
     name. */
  if (g_deny && strstr(full, g_deny)) {
    errno = EACCES;
    return -1;
  }
  /* Only creating a missing file is refused; one that exists can still be opened and written.
     errno is set after stat, which would otherwise leave its own value there. */
  if (g_readOnly && (flags & O_CREAT)) {
    struct stat st;
    if (stat(full, &st) != 0) {
      errno = EACCES;
      return -1;
    }
  }
  return 0;
}

int open(const char* path, int flags, ...) {
  NEXT(open);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (openCheck(AT_FDCWD, path, flags) < 0) return -1;
  return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  NEXT(open64);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (openCheck(AT_FDCWD, path, flags) < 0) return -1;
  return real_open64(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  NEXT(openat);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (openCheck(dirfd, path, flags) < 0) return -1;
  return real_openat(dirfd, path, flags, mode);
}

/* The call creates a new file by definition, so there are no flags or existing file to look at as
   in openCheck. The unfilled template is enough, since only its folder matters. */
int mkostemp(char* tmpl, int flags) {
  NEXT(mkostemp);
  if (g_readOnly) {
    char full[PATH_MAX];
    absolute(AT_FDCWD, tmpl, full, sizeof full);
    if (watchedPath(full)) {
      errno = EACCES;
      return -1;
    }
  }
  return real_mkostemp(tmpl, flags);
}

int unlink(const char* path) {
  NEXT(unlink);
  /* Refused by name alone, so removing a file that does not exist also gives EACCES here. Removals
     are not points and do not appear in the trace. */
  if (g_readOnly) {
    char full[PATH_MAX];
    absolute(AT_FDCWD, path, full, sizeof full);
    if (watchedPath(full)) {
      errno = EACCES;
      return -1;
    }
  }
  return real_unlink(path);
}

int mkdir(const char* path, mode_t mode) {
  NEXT(mkdir);
  if (g_readOnly) {
    char full[PATH_MAX];
    absolute(AT_FDCWD, path, full, sizeof full);
    /* The watched folder itself is exempt, so creating it reaches the real call while folders
       inside it are refused. */
    if (watchedPath(full) && strcmp(full, g_dir) != 0) {
      errno = EACCES;
      return -1;
    }
  }
  return real_mkdir(path, mode);
}

/* The wall clock, moved ahead. */
time_t time(time_t* out) {
  NEXT(time);
  /* Asks for the real time with NULL so that the result and `*out` both get the shifted value. */
  time_t t = real_time(NULL) + g_timeOffset;
  if (out) *out = t;
  return t;
}

int gettimeofday(struct timeval* tv, void* tz) {
  NEXT(gettimeofday);
  int rc = real_gettimeofday(tv, tz);
  if (rc == 0) tv->tv_sec += g_timeOffset;
  return rc;
}

int clock_gettime(clockid_t clock, struct timespec* ts) {
  NEXT(clock_gettime);
  int rc = real_clock_gettime(clock, ts);
  /* Only the wall clocks move. Monotonic time stays real, so with an offset of 700 the date jumps
     ahead while intervals measured on CLOCK_MONOTONIC are unaffected. */
  if (rc == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) ts->tv_sec += g_timeOffset;
  return rc;
}
