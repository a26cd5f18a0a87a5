#!/usr/bin/python3
"""An anonymous, read-only FTP server on a loopback address for the tests.

Serves ROOT; prints "listening HOST:PORT" once it accepts connections, and
"SIZE /path" and "RETR /path" for every size and download asked for. Stops after --run-seconds.
Faults: --throttle BYTES (a second), --drop-after BYTES (closes the data
connection of each download after that many bytes).
"""
import argparse
import ipaddress
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root")
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0: any free port")
    parser.add_argument("--run-seconds", type=float, default=60.0)
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--drop-after", type=int, default=0)
    args = parser.parse_args()

    if not ipaddress.ip_address(args.address).is_loopback:
        parser.error("the fixture serves loopback addresses only")
    if not 0 < args.run_seconds <= 3600:
        parser.error("--run-seconds must lie in (0, 3600]")

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(args.root, perm="elr")

    base = ThrottledDTPHandler if args.throttle > 0 else DTPHandler

    class Data(base):
        sent = 0

        def send(self, data):
            if args.drop_after > 0:
                room = args.drop_after - self.sent
                if room <= 0:
                    self.close()
                    return 0
                data = data[:room]
            count = super().send(data)
            self.sent += count or 0
            return count

    if args.throttle > 0:
        Data.read_limit = args.throttle
        Data.write_limit = args.throttle

    class Handler(FTPHandler):
        dtp_handler = Data

        def ftp_SIZE(self, path):
            print("SIZE " + self.fs.fs2ftp(path), flush=True)
            return super().ftp_SIZE(path)

        def ftp_RETR(self, file):
            print("RETR " + self.fs.fs2ftp(file), flush=True)
            return super().ftp_RETR(file)

        def log(self, msg, logfun=None):
            pass

        def logline(self, msg, logfun=None):
            pass

        def logerror(self, msg):
            pass

    Handler.authorizer = authorizer
    Handler.use_sendfile = False  # every byte through Data.send
    Handler.banner = "fixture ready"
    Handler.passive_ports = None  # any free port on the same address

    server = FTPServer((args.address, args.port), Handler)
    host, port = server.socket.getsockname()[:2]
    print("listening %s:%d" % (host, port), flush=True)
    threading.Timer(args.run_seconds, server.close_all).start()
    try:
        server.serve_forever(timeout=0.2, blocking=True, handle_exit=True)
    except Exception:
        pass
    return 0


if __name__ == "__main__":
    import logging
    logging.disable(logging.CRITICAL)
    sys.exit(main())
