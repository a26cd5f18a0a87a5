/*
 * Translates errno values and getaddrinfo results into the WSA numbers with two switches. Neither
 * function sets the last error; the caller does that with the number returned. Several system
 * codes can share one number, so the original code cannot be recovered from the result.
 */
#include "platform/socket_errors.h"

#include <cerrno>
#include <netdb.h>

namespace platform {

int SocketErrorFromErrno(int posixError) {
  switch (posixError) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;  // EWOULDBLOCK is the same value here
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;  // a send after the peer reset the connection
    case ENOMEM:
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH:
    case EHOSTDOWN: return WSAEHOSTUNREACH;
    // An unlisted errno still gives a nonzero number, so a failure never reads as the 0 of
    // success.
    default: return WSASYSCALLFAILURE;
  }
}

int SocketErrorFromResolver(int resolverError) {
  switch (resolverError) {
    case 0: return 0;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_NODATA: return WSANO_DATA;
    case EAI_MEMORY: return WSAENOBUFS;
    // Here the resolver left the real reason in errno, so call this before anything else can
    // overwrite errno.
    case EAI_SYSTEM: return SocketErrorFromErrno(errno);
    // Other resolver failures, EAI_NONAME among them, count as an unknown host.
    default: return WSAHOST_NOT_FOUND;
  }
}

}  // namespace platform
