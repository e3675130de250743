#!/usr/bin/python3
"""A local RFC 3161 time-stamping service for the signing tests: answers every POSTed request with
`openssl ts -reply`, signed by the test authority's time-stamping certificate. Prints the port it
listens on (on 127.0.0.1) and serves until it is ended. With --silent it accepts every
connection and never answers, as a service that hangs.

usage: local_tsa.py AUTHORITY_DIR   (with ca.cnf, tsa.key, tsa.pem and root.pem in it)
       local_tsa.py --silent
"""
import http.server
import socket
import subprocess
import sys


def serve_silently():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    if sys.argv[1:] == ["--silent"]:
        serve_silently()
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    authority = sys.argv[1]

    class TimeStampHandler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            request = self.rfile.read(int(self.headers["Content-Length"]))
            reply = subprocess.run(
                ["openssl", "ts", "-reply", "-config", "ca.cnf", "-queryfile", "/dev/stdin",
                 "-inkey", "tsa.key", "-signer", "tsa.pem", "-chain", "root.pem"],
                input=request, capture_output=True, cwd=authority)
            self.send_response(200 if reply.returncode == 0 else 500)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply.stdout)))
            self.end_headers()
            self.wfile.write(reply.stdout)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
