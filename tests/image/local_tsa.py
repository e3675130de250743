#!/usr/bin/python3
"""A local RFC 3161 time-stamping service for the signing tests: answers every POSTed request with
`openssl ts -reply`, signed by the test authority's time-stamping certificate. Prints the port it
listens on (on 127.0.0.1) and serves until it is ended. As a faulty or hostile service (a proxy or
a captive portal on the way can answer for any plain HTTP one) it answers instead:
  --other-hash  a good stamp of another hash than the one asked for
  --unknown     a stamp by a time-stamping certificate of a root nobody named
  --silent      nothing: it accepts every connection and never answers, as a service that hangs

usage: local_tsa.py AUTHORITY_DIR [--other-hash | --unknown]
       (with ca.cnf, tsa.key, tsa.pem, root.pem, unknown-tsa.key, unknown-tsa.pem and
       unknown-root.pem in it)
       local_tsa.py --silent
"""
import http.server
import socket
import subprocess
import sys

from asn1crypto import tsp


def serve_silently():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def other_hash(request):
    """The request with the first byte of the hash to be stamped changed."""
    parsed = tsp.TimeStampReq.load(request)
    hashed = bytearray(parsed["message_imprint"]["hashed_message"].native)
    hashed[0] ^= 0xFF
    parsed["message_imprint"]["hashed_message"] = bytes(hashed)
    return parsed.dump(force=True)


def main():
    if sys.argv[1:] == ["--silent"]:
        serve_silently()
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--other-hash"], ["--unknown"]):
        sys.exit(__doc__)
    authority, mode = sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else ""
    signer = "unknown-tsa" if mode == "--unknown" else "tsa"
    root = "unknown-root" if mode == "--unknown" else "root"

    class TimeStampHandler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            request = self.rfile.read(int(self.headers["Content-Length"]))
            if mode == "--other-hash":
                request = other_hash(request)
            reply = subprocess.run(
                ["openssl", "ts", "-reply", "-config", "ca.cnf", "-queryfile", "/dev/stdin",
                 "-inkey", signer + ".key", "-signer", signer + ".pem", "-chain", root + ".pem"],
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
