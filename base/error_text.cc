// The descriptions of error numbers, one table for every platform and C library.
#include "base/error_text.h"

#include <cerrno>

namespace base {
namespace {

// Turns the number of a failed system call into the final wording of an error message. Control
// runs one way: systemErrorText takes the operation, the path and the number, asks describeErrno
// for the words, and joins the three; describeErrno searches a constant table of number and text
// pairs and falls back to printing the number itself. The words come from the table and not from
// strerror, so they don't vary with the locale or the C library. Nothing here reads errno or
// changes shared state, so calls may come in any order and from several threads at once.
struct Description {
  int Number;
  const char* Text;
};

// The words of Linux's C library with the first letter lowered, except "disc quota exceeded".
// Each entry is there only where the platform defines the name; where two names share a number,
// the first entry answers.
constexpr Description kDescriptions[] = {
#ifdef EPERM
    {EPERM, "operation not permitted"},
#endif
#ifdef ENOENT
    {ENOENT, "no such file or directory"},
#endif
#ifdef ESRCH
    {ESRCH, "no such process"},
#endif
#ifdef EINTR
    {EINTR, "interrupted system call"},
#endif
#ifdef EIO
    {EIO, "input/output error"},
#endif
#ifdef ENXIO
    {ENXIO, "no such device or address"},
#endif
#ifdef E2BIG
    {E2BIG, "argument list too long"},
#endif
#ifdef ENOEXEC
    {ENOEXEC, "exec format error"},
#endif
#ifdef EBADF
    {EBADF, "bad file descriptor"},
#endif
#ifdef ECHILD
    {ECHILD, "no child processes"},
#endif
#ifdef EAGAIN
    {EAGAIN, "resource temporarily unavailable"},
#endif
#ifdef ENOMEM
    {ENOMEM, "cannot allocate memory"},
#endif
#ifdef EACCES
    {EACCES, "permission denied"},
#endif
#ifdef EFAULT
    {EFAULT, "bad address"},
#endif
#ifdef ENOTBLK
    {ENOTBLK, "block device required"},
#endif
#ifdef EBUSY
    {EBUSY, "device or resource busy"},
#endif
#ifdef EEXIST
    {EEXIST, "file exists"},
#endif
#ifdef EXDEV
    {EXDEV, "invalid cross-device link"},
#endif
#ifdef ENODEV
    {ENODEV, "no such device"},
#endif
#ifdef ENOTDIR
    {ENOTDIR, "not a directory"},
#endif
#ifdef EISDIR
    {EISDIR, "is a directory"},
#endif
#ifdef EINVAL
    {EINVAL, "invalid argument"},
#endif
#ifdef ENFILE
    {ENFILE, "too many open files in system"},
#endif
#ifdef EMFILE
    {EMFILE, "too many open files"},
#endif
#ifdef ENOTTY
    {ENOTTY, "inappropriate ioctl for device"},
#endif
#ifdef ETXTBSY
    {ETXTBSY, "text file busy"},
#endif
#ifdef EFBIG
    {EFBIG, "file too large"},
#endif
#ifdef ENOSPC
    {ENOSPC, "no space left on device"},
#endif
#ifdef ESPIPE
    {ESPIPE, "illegal seek"},
#endif
#ifdef EROFS
    {EROFS, "read-only file system"},
#endif
#ifdef EMLINK
    {EMLINK, "too many links"},
#endif
#ifdef EPIPE
    {EPIPE, "broken pipe"},
#endif
#ifdef EDOM
    {EDOM, "numerical argument out of domain"},
#endif
#ifdef ERANGE
    {ERANGE, "numerical result out of range"},
#endif
#ifdef EDEADLK
    {EDEADLK, "resource deadlock avoided"},
#endif
#ifdef ENAMETOOLONG
    {ENAMETOOLONG, "file name too long"},
#endif
#ifdef ENOLCK
    {ENOLCK, "no locks available"},
#endif
#ifdef ENOSYS
    {ENOSYS, "function not implemented"},
#endif
#ifdef ENOTEMPTY
    {ENOTEMPTY, "directory not empty"},
#endif
#ifdef ELOOP
    {ELOOP, "too many levels of symbolic links"},
#endif
#ifdef ENOMSG
    {ENOMSG, "no message of desired type"},
#endif
#ifdef EIDRM
    {EIDRM, "identifier removed"},
#endif
#ifdef ECHRNG
    {ECHRNG, "channel number out of range"},
#endif
#ifdef EL2NSYNC
    {EL2NSYNC, "level 2 not synchronized"},
#endif
#ifdef EL3HLT
    {EL3HLT, "level 3 halted"},
#endif
#ifdef EL3RST
    {EL3RST, "level 3 reset"},
#endif
#ifdef ELNRNG
    {ELNRNG, "link number out of range"},
#endif
#ifdef EUNATCH
    {EUNATCH, "protocol driver not attached"},
#endif
#ifdef ENOCSI
    {ENOCSI, "no CSI structure available"},
#endif
#ifdef EL2HLT
    {EL2HLT, "level 2 halted"},
#endif
#ifdef EBADE
    {EBADE, "invalid exchange"},
#endif
#ifdef EBADR
    {EBADR, "invalid request descriptor"},
#endif
#ifdef EXFULL
    {EXFULL, "exchange full"},
#endif
#ifdef ENOANO
    {ENOANO, "no anode"},
#endif
#ifdef EBADRQC
    {EBADRQC, "invalid request code"},
#endif
#ifdef EBADSLT
    {EBADSLT, "invalid slot"},
#endif
#ifdef EBFONT
    {EBFONT, "bad font file format"},
#endif
#ifdef ENOSTR
    {ENOSTR, "device not a stream"},
#endif
#ifdef ENODATA
    {ENODATA, "no data available"},
#endif
#ifdef ETIME
    {ETIME, "timer expired"},
#endif
#ifdef ENOSR
    {ENOSR, "out of streams resources"},
#endif
#ifdef ENONET
    {ENONET, "machine is not on the network"},
#endif
#ifdef ENOPKG
    {ENOPKG, "package not installed"},
#endif
#ifdef EREMOTE
    {EREMOTE, "object is remote"},
#endif
#ifdef ENOLINK
    {ENOLINK, "link has been severed"},
#endif
#ifdef EADV
    {EADV, "advertise error"},
#endif
#ifdef ESRMNT
    {ESRMNT, "srmount error"},
#endif
#ifdef ECOMM
    {ECOMM, "communication error on send"},
#endif
#ifdef EPROTO
    {EPROTO, "protocol error"},
#endif
#ifdef EMULTIHOP
    {EMULTIHOP, "multihop attempted"},
#endif
#ifdef EDOTDOT
    {EDOTDOT, "rFS specific error"},
#endif
#ifdef EBADMSG
    {EBADMSG, "bad message"},
#endif
#ifdef EOVERFLOW
    {EOVERFLOW, "value too large for defined data type"},
#endif
#ifdef ENOTUNIQ
    {ENOTUNIQ, "name not unique on network"},
#endif
#ifdef EBADFD
    {EBADFD, "file descriptor in bad state"},
#endif
#ifdef EREMCHG
    {EREMCHG, "remote address changed"},
#endif
#ifdef ELIBACC
    {ELIBACC, "can not access a needed shared library"},
#endif
#ifdef ELIBBAD
    {ELIBBAD, "accessing a corrupted shared library"},
#endif
#ifdef ELIBSCN
    {ELIBSCN, ".lib section in a.out corrupted"},
#endif
#ifdef ELIBMAX
    {ELIBMAX, "attempting to link in too many shared libraries"},
#endif
#ifdef ELIBEXEC
    {ELIBEXEC, "cannot exec a shared library directly"},
#endif
#ifdef EILSEQ
    {EILSEQ, "invalid or incomplete multibyte or wide character"},
#endif
#ifdef ERESTART
    {ERESTART, "interrupted system call should be restarted"},
#endif
#ifdef ESTRPIPE
    {ESTRPIPE, "streams pipe error"},
#endif
#ifdef EUSERS
    {EUSERS, "too many users"},
#endif
#ifdef ENOTSOCK
    {ENOTSOCK, "socket operation on non-socket"},
#endif
#ifdef EDESTADDRREQ
    {EDESTADDRREQ, "destination address required"},
#endif
#ifdef EMSGSIZE
    {EMSGSIZE, "message too long"},
#endif
#ifdef EPROTOTYPE
    {EPROTOTYPE, "protocol wrong type for socket"},
#endif
#ifdef ENOPROTOOPT
    {ENOPROTOOPT, "protocol not available"},
#endif
#ifdef EPROTONOSUPPORT
    {EPROTONOSUPPORT, "protocol not supported"},
#endif
#ifdef ESOCKTNOSUPPORT
    {ESOCKTNOSUPPORT, "socket type not supported"},
#endif
#ifdef EOPNOTSUPP
    {EOPNOTSUPP, "operation not supported"},
#endif
#ifdef EPFNOSUPPORT
    {EPFNOSUPPORT, "protocol family not supported"},
#endif
#ifdef EAFNOSUPPORT
    {EAFNOSUPPORT, "address family not supported by protocol"},
#endif
#ifdef EADDRINUSE
    {EADDRINUSE, "address already in use"},
#endif
#ifdef EADDRNOTAVAIL
    {EADDRNOTAVAIL, "cannot assign requested address"},
#endif
#ifdef ENETDOWN
    {ENETDOWN, "network is down"},
#endif
#ifdef ENETUNREACH
    {ENETUNREACH, "network is unreachable"},
#endif
#ifdef ENETRESET
    {ENETRESET, "network dropped connection on reset"},
#endif
#ifdef ECONNABORTED
    {ECONNABORTED, "software caused connection abort"},
#endif
#ifdef ECONNRESET
    {ECONNRESET, "connection reset by peer"},
#endif
#ifdef ENOBUFS
    {ENOBUFS, "no buffer space available"},
#endif
#ifdef EISCONN
    {EISCONN, "transport endpoint is already connected"},
#endif
#ifdef ENOTCONN
    {ENOTCONN, "transport endpoint is not connected"},
#endif
#ifdef ESHUTDOWN
    {ESHUTDOWN, "cannot send after transport endpoint shutdown"},
#endif
#ifdef ETOOMANYREFS
    {ETOOMANYREFS, "too many references: cannot splice"},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT, "connection timed out"},
#endif
#ifdef ECONNREFUSED
    {ECONNREFUSED, "connection refused"},
#endif
#ifdef EHOSTDOWN
    {EHOSTDOWN, "host is down"},
#endif
#ifdef EHOSTUNREACH
    {EHOSTUNREACH, "no route to host"},
#endif
#ifdef EALREADY
    {EALREADY, "operation already in progress"},
#endif
#ifdef EINPROGRESS
    {EINPROGRESS, "operation now in progress"},
#endif
#ifdef ESTALE
    {ESTALE, "stale file handle"},
#endif
#ifdef EUCLEAN
    {EUCLEAN, "structure needs cleaning"},
#endif
#ifdef ENOTNAM
    {ENOTNAM, "not a XENIX named type file"},
#endif
#ifdef ENAVAIL
    {ENAVAIL, "no XENIX semaphores available"},
#endif
#ifdef EISNAM
    {EISNAM, "is a named type file"},
#endif
#ifdef EREMOTEIO
    {EREMOTEIO, "remote I/O error"},
#endif
    {kDiscQuotaErrno, "disc quota exceeded"},
#ifdef ENOMEDIUM
    {ENOMEDIUM, "no medium found"},
#endif
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, "wrong medium type"},
#endif
#ifdef ECANCELED
    {ECANCELED, "operation canceled"},
#endif
#ifdef ENOKEY
    {ENOKEY, "required key not available"},
#endif
#ifdef EKEYEXPIRED
    {EKEYEXPIRED, "key has expired"},
#endif
#ifdef EKEYREVOKED
    {EKEYREVOKED, "key has been revoked"},
#endif
#ifdef EKEYREJECTED
    {EKEYREJECTED, "key was rejected by service"},
#endif
#ifdef EOWNERDEAD
    {EOWNERDEAD, "owner died"},
#endif
#ifdef ENOTRECOVERABLE
    {ENOTRECOVERABLE, "state not recoverable"},
#endif
#ifdef ERFKILL
    {ERFKILL, "operation not possible due to RF-kill"},
#endif
#ifdef EHWPOISON
    {EHWPOISON, "memory page has hardware error"},
#endif
#ifdef ENOTSUP
    {ENOTSUP, "operation not supported"},
#endif
#ifdef EWOULDBLOCK
    {EWOULDBLOCK, "resource temporarily unavailable"},
#endif
#ifdef EDEADLOCK
    {EDEADLOCK, "resource deadlock avoided"},
#endif
};

}  // namespace

// Maps a number to words by a linear search, which costs little next to the failed system call
// before it. The result is a fresh string that the caller owns, and it is never empty, whatever
// the number. The names in the table take their values from the platform's own errno.h, so the
// number must come from the machine the program runs on: EAGAIN, for one, is 11 on Linux but 35 on
// macOS.
std::string describeErrno(int err) {
  // The table is searched from the top because its entries are not in numeric order and the
  // numbers differ between platforms, so a binary search or an index by number would not work. The
  // order of the entries matters too: on Linux EAGAIN and EWOULDBLOCK are both 11, and the search
  // stops at EAGAIN. The two carry the same text, as do EDEADLK and EDEADLOCK, and EOPNOTSUPP and
  // ENOTSUP, so keep each pair's texts alike when editing one.
  for (const Description& d : kDescriptions) {
    // Returning copies the literal into a std::string, which needs a non-null pointer, so a new
    // entry in the table must have a text.
    if (d.Number == err) return d.Text;
  }
  // Reached when no entry has the number, such as a negative one or an error peculiar to one
  // platform. The number is kept in the message so that the cause can still be looked up: -1 gives
  // "errno -1".
  return "errno " + std::to_string(err);
}

// Builds the text in the form "op path: description": "open", "a.txt" and ENOENT give "open a.txt:
// no such file or directory". The number is passed in as an argument, so a caller should save
// errno right after the failing call, before another library call can overwrite it. The path goes
// in as it is, without quotes or escapes. Even with an empty operation and path the separators
// remain, so the result is never empty and always counts as a failure when it becomes the Text of
// an Error.
std::string systemErrorText(std::string_view op, std::string_view path, int err) {
  // Held in a local because its length is needed for the reservation before its characters are
  // appended.
  const std::string description = describeErrno(err);
  std::string text;
  // The 3 covers the separators, one space and the two characters of ": ", so the text is
  // allocated at most once. For the "open a.txt" example that is 4 + 5 + 25 + 3 = 37 characters. A
  // change to the separators below should change this number too, though a wrong one would cost
  // just a reallocation or some spare room.
  text.reserve(op.size() + path.size() + description.size() + 3);
  // Appending takes each view by its length, so neither the operation nor the path has to end in a
  // zero byte.
  text.append(op).append(" ").append(path).append(": ").append(description);
  return text;
}

}  // namespace base
