#!/usr/bin/python3
"""A local RFC 3161 time-stamping service for the signing tests: answers every POSTed request with
`openssl ts -reply`, signed by the test authority's time-stamping certificate. Prints the port it
listens on (on 127.0.0.1) and serves until it is ended; each request it answers adds a line to
AUTHORITY_DIR/requests. As a faulty or hostile service (a proxy or a captive portal on the way
can answer for any plain HTTP one) it answers instead:
  --other-hash  a good stamp of another hash than the one asked for
  --unknown     a stamp by a time-stamping certificate of a root nobody named
  --md5         a stamp by a time-stamping certificate signed with MD5
  --no-usage    a stamp signed with a certificate of the root that is for code signing only
  --in-2020     a stamp of 15 January 2020, as a service would have made it then
  --error       HTTP status 500 and no stamp
  --garbage     HTTP status 200 with bytes that are no answer at all
  --silent      nothing: it accepts every connection and never answers, as a service that hangs

The stamps of --no-usage and --in-2020 are put together here rather than by `openssl ts`, which
signs only with a time-stamping certificate and only at the present time.

usage: local_tsa.py AUTHORITY_DIR [--other-hash | --unknown | --md5 | --no-usage | --in-2020 |
                                   --error | --garbage]
       (with ca.cnf, tsa.key, tsa.pem, tsa-no-usage.pem, tsa-md5.pem, root.pem, unknown-tsa.key,
       unknown-tsa.pem and unknown-root.pem in it)
       local_tsa.py --silent [REQUESTS_FILE]
"""
import datetime
import hashlib
import http.server
import os
import socket
import subprocess
import sys

from asn1crypto import cms, core, pem, tsp, x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding

MODES = ["--other-hash", "--unknown", "--md5", "--no-usage", "--in-2020", "--error", "--garbage"]


def serve_silently(requests):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        if requests:
            with open(requests, "a") as log:
                log.write("%s --silent\n" % listener.getsockname()[1])


def other_hash(request):
    """The request with the first byte of the hash to be stamped changed."""
    parsed = tsp.TimeStampReq.load(request)
    hashed = bytearray(parsed["message_imprint"]["hashed_message"].native)
    hashed[0] ^= 0xFF
    parsed["message_imprint"]["hashed_message"] = bytes(hashed)
    return parsed.dump(force=True)


def made_here(request, authority, certificate_name, moment):
    """A granted TimeStampResp for REQUEST, signed with tsa.key and the certificate
    CERTIFICATE_NAME.pem of AUTHORITY, at MOMENT."""
    parsed = tsp.TimeStampReq.load(request)
    with open(os.path.join(authority, certificate_name + ".pem"), "rb") as f:
        certificate = x509.Certificate.load(pem.unarmor(f.read())[2])
    with open(os.path.join(authority, "tsa.key"), "rb") as f:
        key = serialization.load_pem_private_key(f.read(), None)
    info = tsp.TSTInfo({
        "version": "v1", "policy": "1.3.6.1.4.1.99999.1",
        "message_imprint": parsed["message_imprint"], "serial_number": 7,
        "gen_time": moment, "nonce": parsed["nonce"].native})
    encoded = info.dump()
    attributes = cms.CMSAttributes([
        {"type": "content_type", "values": ["tst_info"]},
        {"type": "message_digest", "values": [hashlib.sha256(encoded).digest()]},
        {"type": "signing_certificate_v2", "values": [{"certs": [
            {"cert_hash": hashlib.sha256(certificate.dump()).digest()}]}]},
    ])
    signature = key.sign(attributes.dump(), padding.PKCS1v15(), hashes.SHA256())
    signer = cms.SignerInfo({
        "version": "v1",
        "sid": cms.SignerIdentifier({"issuer_and_serial_number": {
            "issuer": certificate.issuer, "serial_number": certificate.serial_number}}),
        "digest_algorithm": {"algorithm": "sha256"},
        "signed_attrs": attributes,
        "signature_algorithm": {"algorithm": "rsassa_pkcs1v15"},
        "signature": signature})
    signed_data = cms.SignedData({
        "version": "v3", "digest_algorithms": [{"algorithm": "sha256"}],
        "encap_content_info": {"content_type": "tst_info",
                               "content": core.ParsableOctetString(encoded)},
        "certificates": [certificate], "signer_infos": [signer]})
    return tsp.TimeStampResp({
        "status": {"status": "granted"},
        "time_stamp_token": {"content_type": "signed_data", "content": signed_data}}).dump()


def main():
    if sys.argv[1:2] == ["--silent"] and len(sys.argv) <= 3:
        serve_silently(sys.argv[2] if len(sys.argv) == 3 else None)
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in [[]] + [[m] for m in MODES]:
        sys.exit(__doc__)
    authority, mode = sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else ""
    signer = "unknown-tsa" if mode == "--unknown" else "tsa"
    certificate = "tsa-md5" if mode == "--md5" else signer
    root = "unknown-root" if mode == "--unknown" else "root"

    class TimeStampHandler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            request = self.rfile.read(int(self.headers["Content-Length"]))
            with open(os.path.join(authority, "requests"), "a") as log:
                log.write("%s %s\n" % (self.server.server_port, mode or "good"))
            status, body = 200, b""
            if mode == "--error":
                status = 500
            elif mode == "--garbage":
                body = b"<html>not a time stamp</html>" * 8
            elif mode in ("--no-usage", "--in-2020"):
                body = made_here(
                    request, authority, "tsa-no-usage" if mode == "--no-usage" else "tsa",
                    datetime.datetime(2020, 1, 15, tzinfo=datetime.timezone.utc)
                    if mode == "--in-2020" else datetime.datetime.now(datetime.timezone.utc))
            else:
                if mode == "--other-hash":
                    request = other_hash(request)
                reply = subprocess.run(
                    ["openssl", "ts", "-reply", "-config", "ca.cnf", "-queryfile", "/dev/stdin",
                     "-inkey", signer + ".key", "-signer", certificate + ".pem", "-chain",
                     root + ".pem"], input=request, capture_output=True, cwd=authority)
                status, body = (200 if reply.returncode == 0 else 500), reply.stdout
            self.send_response(status)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
