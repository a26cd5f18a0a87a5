#!/usr/bin/env python3
"""A small HTTPS server for the web view's test: every request is logged as
one JSON line (method, host, path, the QEL header lines, the body), and a
few pages link to each other.

serve_https.py ADDRESS CERT KEY LOG PORTFILE
"""
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

address, cert, key, log_path, port_file = sys.argv[1:6]


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def record(self, body=b""):
        entry = {
            "method": self.command,
            "host": self.headers.get("Host", ""),
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items() if k.lower().startswith("qel")},
            "body": body.decode("latin-1"),
        }
        with open(log_path, "a") as log:
            log.write(json.dumps(entry) + "\n")

    def page(self, text):
        data = text.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.record()
        if self.path == "/favicon.ico":
            self.send_response(404)
            self.end_headers()
            return
        port = self.server.server_address[1]
        self.page(
            "<html><head><title>Page %s</title></head><body style='font-size:40px'>"
            "<h1>Page %s</h1><img src='/picture.png'>"
            "<a id='link' style='position:absolute;left:0;top:0;width:600px;height:150px;background:#cde'"
            " href='https://other.example:%d/plain'>other site</a><div style='height:160px'></div>"
            "<form id='form' method='post' action='https://www.qel.invalid:%d/form'>"
            "<input name='q' value='quote'></form></body></html>" % (self.path, self.path, port, port))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.record(self.rfile.read(length))
        self.page("<html><head><title>Posted</title></head><body><h1>Posted</h1></body></html>")


server = ThreadingHTTPServer((address, 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
# The server ends with the test that started it, however the test ends.
def watch_parent(parent=os.getppid()):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()
server.serve_forever()
