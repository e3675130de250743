#!/usr/bin/python3
"""The signing step's check of a signed copy before it replaces the installer, whatever signed it:

- the image is the unsigned one but for the header checksum, the certificate table's directory
  entry and the appended table (one Authenticode signature, which may hold a nested one);
- each signature's Authenticode hash is that of the unsigned image, with the digests asked for;
- each signature is the signer's own: its signed attributes hold the hash of the signed content
  and the signer's key signed them;
- the signer's certificate is for code signing and valid at the signing time and now;
- the certificates in the signature lead from it to a self-signed root that was given (ROOTS:
  the certificates beside the key, the system's trust store), at the signing time and now.

The first problem found is printed as one line, "SETTING: reason", and the exit status is 1.

usage: check_signature.py SIGNED UNSIGNED --signer SETTING --certificates SETTING
                          --digests sha256|sha1,sha256|any [--roots PEM_FILE]...
"""
import argparse
import datetime
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile

import pefile
from cryptography import x509
from cryptography.exceptions import InvalidSignature, UnsupportedAlgorithm
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, padding, rsa
from cryptography.x509.oid import ExtendedKeyUsageOID

OID_SIGNED_DATA = "1.2.840.113549.1.7.2"
OID_SPC_INDIRECT_DATA = "1.3.6.1.4.1.311.2.1.4"
OID_MESSAGE_DIGEST = "1.2.840.113549.1.9.4"
OID_SIGNING_TIME = "1.2.840.113549.1.9.5"
OID_COUNTERSIGNATURE = "1.2.840.113549.1.9.6"
OID_RFC3161_TIME_STAMP = "1.3.6.1.4.1.311.3.3.1"
OID_TST_INFO = "1.2.840.113549.1.9.16.1.4"
OID_NESTED_SIGNATURE = "1.3.6.1.4.1.311.2.4.1"
DIGESTS = {"1.3.14.3.2.26": "sha1", "2.16.840.1.101.3.4.2.1": "sha256",
           "2.16.840.1.101.3.4.2.2": "sha384", "2.16.840.1.101.3.4.2.3": "sha512"}
CRYPTOGRAPHY_HASHES = {"sha1": hashes.SHA1, "sha256": hashes.SHA256, "sha384": hashes.SHA384,
                       "sha512": hashes.SHA512}
SYSTEM_TRUST_STORE = "/etc/ssl/certs/ca-certificates.crt"
# openssl verify's codes for a chain that ends in a root nobody said to trust.
X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT = 18
X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN = 19
# WIN_CERTIFICATE: the revision and type of an Authenticode signature (PKCS#7 SignedData).
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002


class Refused(Exception):
    """A reason not to use the signed copy, for the setting it names."""

    def __init__(self, setting, reason):
        super().__init__("%s: %s" % (setting, reason))


# ---- DER, as much as Authenticode needs: definite lengths, one-byte tags.

class Der:
    def __init__(self, data, start):
        if start + 2 > len(data):
            raise ValueError("DER element past the end")
        self.data, self.start, self.tag = data, start, data[start]
        length, at = data[start + 1], start + 2
        if length & 0x80:
            count = length & 0x7F
            if count == 0 or count > 4:
                raise ValueError("DER length form not supported")
            length, at = int.from_bytes(data[at:at + count], "big"), at + count
        self.body, self.end = at, at + length
        if self.end > len(data):
            raise ValueError("DER element longer than its data")

    @property
    def encoded(self):
        return self.data[self.start:self.end]

    @property
    def content(self):
        return self.data[self.body:self.end]

    def children(self):
        found, at = [], self.body
        while at < self.end:
            child = Der(self.data, at)
            found.append(child)
            at = child.end
        return found

    def oid(self):
        octets = self.content
        arc = min(octets[0] // 40, 2)
        parts, value = [arc, octets[0] - 40 * arc], 0
        for octet in octets[1:]:
            value = (value << 7) | (octet & 0x7F)
            if not octet & 0x80:
                parts.append(value)
                value = 0
        return ".".join(str(p) for p in parts)

    def time(self):
        text = self.content.decode("ascii")
        if self.tag == 0x17:
            moment = datetime.datetime.strptime(text, "%y%m%d%H%M%SZ")
        else:
            moment = datetime.datetime.strptime(re.sub(r"\.\d+", "", text), "%Y%m%d%H%M%SZ")
        return moment.replace(tzinfo=datetime.timezone.utc)


def attributes(der):
    """The attributes of a SET OF Attribute, by type: the DER elements of their values."""
    found = {}
    for attribute in der.children():
        kind, values = attribute.children()[:2]
        found.setdefault(kind.oid(), []).extend(values.children())
    return found


# ---- The image.

def unsigned_fields(unsigned):
    """The file offsets of the unsigned image's header checksum and certificate table entry,
    the fields that signing fills in and the Authenticode hash leaves out."""
    pe = pefile.PE(data=unsigned, fast_load=True)
    entry = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
    if entry.VirtualAddress or entry.Size:
        raise ValueError("the unsigned image already has a certificate table")
    return pe.OPTIONAL_HEADER.get_field_absolute_offset("CheckSum"), entry.get_file_offset()


def image_problems(signed, unsigned, checksum, entry_offset):
    """The signed copy is the unsigned image with only the checksum, the certificate table's
    entry and the appended table changed; returns the table's offset and size."""
    table_offset, table_size = struct.unpack_from("<II", signed, entry_offset)
    if not table_offset:
        return None, "the signed copy has no certificate table"
    if len(signed) < len(unsigned) or table_offset < len(unsigned):
        return None, "the signed copy's certificate table does not follow the unsigned image"
    if table_offset + table_size != len(signed) or table_offset % 8:
        return None, "the signed copy's certificate table does not end the file at an 8-byte " \
                     "boundary"
    if signed[len(unsigned):table_offset].strip(b"\0"):
        return None, "the signed copy has data between the unsigned image and its certificates"
    for start, end in ((0, checksum), (checksum + 4, entry_offset),
                       (entry_offset + 8, len(unsigned))):
        if signed[start:end] != unsigned[start:end]:
            first = next(i for i in range(start, end) if signed[i] != unsigned[i])
            return None, "the signed copy changes the image at byte %d, outside the checksum " \
                         "and the certificate table" % first
    stored = struct.unpack_from("<I", signed, checksum)[0]
    expected = pefile.PE(data=signed, fast_load=True).generate_checksum()
    if stored != expected:
        return None, "the signed copy's header checksum 0x%x is wrong (0x%x)" % (stored, expected)
    return (table_offset, table_size), None


def authenticode_hash(unsigned, checksum, entry, digest):
    """The Authenticode hash of an image without certificates: everything but the checksum and
    the certificate table's entry, padded with zeros to 8 bytes as the table would be."""
    h = hashlib.new(digest)
    h.update(unsigned[:checksum])
    h.update(unsigned[checksum + 4:entry])
    h.update(unsigned[entry + 8:])
    h.update(b"\0" * (-len(unsigned) % 8))
    return h.digest()


# ---- The signatures.

class Signature:
    """One Authenticode SignedData: its digest, the image hash it signs, its certificates, its
    signer and the signatures nested in it."""

    def __init__(self, content_info):
        kind, wrapped = content_info.children()[:2]
        if kind.oid() != OID_SIGNED_DATA:
            raise ValueError("not a SignedData")
        fields = wrapped.children()[0].children()
        encapsulated = fields[2].children()
        if encapsulated[0].oid() != OID_SPC_INDIRECT_DATA:
            raise ValueError("the signed content is not an Authenticode image hash")
        self.indirect = encapsulated[1].children()[0]
        digest_info = self.indirect.children()[1].children()
        self.digest = DIGESTS.get(digest_info[0].children()[0].oid(), "unknown")
        self.image_hash = digest_info[1].content
        self.certificates = []
        for field in fields[3:]:
            if field.tag == 0xA0:
                self.certificates = [x509.load_der_x509_certificate(c.encoded)
                                     for c in field.children()]
        signers = fields[-1].children()
        if len(signers) != 1:
            raise ValueError("%d signers in one signature" % len(signers))
        signer = signers[0].children()
        issuer, serial = signer[1].children()[:2]
        self.issuer, self.serial = issuer.encoded, int.from_bytes(serial.content, "big",
                                                                  signed=True)
        self.signer_digest = DIGESTS.get(signer[2].children()[0].oid(), "unknown")
        self.signed_attributes = signer[3]
        self.signature = signer[5].content
        signed = attributes(signer[3])
        self.message_digest = signed.get(OID_MESSAGE_DIGEST, [None])[0]
        self.signing_time = (signed[OID_SIGNING_TIME][0].time()
                             if OID_SIGNING_TIME in signed else None)
        unsigned = attributes(signer[6]) if len(signer) > 6 else {}
        self.time_stamp = time_stamp_time(unsigned)
        self.nested = [Signature(c) for c in unsigned.get(OID_NESTED_SIGNATURE, [])]

    def signer_certificate(self):
        for certificate in self.certificates:
            if (certificate.serial_number == self.serial and
                    certificate.issuer.public_bytes() == self.issuer):
                return certificate
        return None

    def all(self):
        return [self] + [s for nested in self.nested for s in nested.all()]


def time_stamp_time(unsigned):
    """The time of an RFC 3161 time stamp or of an older countersignature, if there is one."""
    for token in unsigned.get(OID_RFC3161_TIME_STAMP, []):
        fields = token.children()[1].children()[0].children()
        encapsulated = fields[2].children()
        if encapsulated[0].oid() == OID_TST_INFO:
            octets = encapsulated[1].children()[0]
            return Der(octets.content, 0).children()[4].time()
    for countersignature in unsigned.get(OID_COUNTERSIGNATURE, []):
        signed = attributes(countersignature.children()[3])
        if OID_SIGNING_TIME in signed:
            return signed[OID_SIGNING_TIME][0].time()
    return None


def key_signed(key, signature, data, algorithm):
    """KEY, an RSA (PKCS#1 v1.5) or EC key, made SIGNATURE of DATA with the hash ALGORITHM."""
    try:
        if isinstance(key, rsa.RSAPublicKey):
            key.verify(signature, data, padding.PKCS1v15(), algorithm)
        elif isinstance(key, ec.EllipticCurvePublicKey):
            key.verify(signature, data, ec.ECDSA(algorithm))
        else:
            return False
    except (InvalidSignature, UnsupportedAlgorithm, ValueError, TypeError):
        return False
    return True


def signed_by_signer(signature, certificate):
    """The signed attributes hold the hash of the signed content, and the signer's key signed
    them (as a SET, the form they are signed in)."""
    if signature.signer_digest not in CRYPTOGRAPHY_HASHES:
        return False
    content = signature.indirect.content
    if signature.message_digest is None or \
            signature.message_digest.content != hashlib.new(signature.signer_digest,
                                                            content).digest():
        return False
    signed = b"\x31" + signature.signed_attributes.encoded[1:]
    return key_signed(certificate.public_key(), signature.signature, signed,
                      CRYPTOGRAPHY_HASHES[signature.signer_digest]())


# ---- The certificates.

def name_of(certificate):
    return certificate.subject.rfc4514_string() or "(no subject)"


def when(moment):
    return moment.strftime("%Y-%m-%d %H:%M:%S UTC")


def valid_from(certificate):
    return certificate.not_valid_before.replace(tzinfo=datetime.timezone.utc)


def valid_until(certificate):
    return certificate.not_valid_after.replace(tzinfo=datetime.timezone.utc)


def usage_problem(certificate):
    try:
        usages = certificate.extensions.get_extension_for_class(x509.ExtendedKeyUsage).value
    except x509.ExtensionNotFound:
        return "has no extended key usage for code signing"
    if ExtendedKeyUsageOID.CODE_SIGNING not in usages:
        return "is not for code signing: its extended key usage is %s" % ", ".join(
            getattr(u, "_name", u.dotted_string) for u in usages)
    try:
        key_usage = certificate.extensions.get_extension_for_class(x509.KeyUsage).value
        if not key_usage.digital_signature:
            return "does not allow digital signatures (key usage)"
    except x509.ExtensionNotFound:
        pass
    return None


def self_signed(certificate):
    if certificate.issuer != certificate.subject:
        return False
    return key_signed(certificate.public_key(), certificate.signature,
                      certificate.tbs_certificate_bytes, certificate.signature_hash_algorithm)


def read_roots(paths):
    roots = []
    for path in paths:
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            text = f.read()
        for block in re.findall(rb"-----BEGIN CERTIFICATE-----.+?-----END CERTIFICATE-----",
                                text, re.S):
            try:
                certificate = x509.load_pem_x509_certificate(block)
            except ValueError:
                continue
            if self_signed(certificate):
                roots.append(certificate)
    return roots


def pem(certificates):
    return b"".join(c.public_bytes(serialization.Encoding.PEM) for c in certificates)


def chain_problem(leaf, certificates, roots, moment):
    """openssl's own path validation from the leaf through the signature's certificates to one
    of the roots, at MOMENT (None: now)."""
    with tempfile.TemporaryDirectory() as folder:
        files = {}
        for name, content in (("leaf", [leaf]), ("untrusted", certificates), ("roots", roots)):
            files[name] = os.path.join(folder, name + ".pem")
            with open(files[name], "wb") as f:
                f.write(pem(content))
        command = ["openssl", "verify", "-no-CApath", "-no-CAstore", "-CAfile", files["roots"],
                   "-untrusted", files["untrusted"]]
        if moment is not None:
            command += ["-attime", str(int(moment.timestamp()))]
        result = subprocess.run(command + [files["leaf"]], capture_output=True, text=True)
    if result.returncode == 0:
        return None
    output = result.stdout + result.stderr
    found = re.search(r"^(.*)\nerror (\d+) at \d+ depth lookup: (.+)$", output, re.M)
    if not found:
        return output.strip().splitlines()[-1] if output.strip() else "openssl verify failed"
    subject, code, reason = found.group(1).strip(), int(found.group(2)), found.group(3).strip()
    if code in (X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN):
        return "%s: its root \"%s\" is not one given or in the system's trust store" % (
            reason, subject)
    return "%s (at \"%s\")" % (reason, subject)


def check_signer(signature, certificates_setting, roots, now):
    certificate = signature.signer_certificate()
    if certificate is None:
        raise Refused(certificates_setting, "the signature does not carry its signer's "
                                            "certificate")
    name = name_of(certificate)
    if not signed_by_signer(signature, certificate):
        raise Refused(certificates_setting, "the %s signature was not made by the key of the "
                                            "certificate \"%s\"" % (signature.digest, name))
    problem = usage_problem(certificate)
    if problem:
        raise Refused(certificates_setting, "the certificate \"%s\" %s" % (name, problem))
    signing_time = signature.time_stamp or signature.signing_time or now
    span = "it is valid from %s to %s" % (when(valid_from(certificate)),
                                         when(valid_until(certificate)))
    for moment, what in ((now, "now"), (signing_time, "at the signing time, %s%s" % (
            when(signing_time), "" if signature.time_stamp else " (SOURCE_DATE_EPOCH)"))):
        if moment < valid_from(certificate):
            raise Refused(certificates_setting, "the certificate \"%s\" is not yet valid %s: "
                                                "%s" % (name, what, span))
        if moment > valid_until(certificate):
            raise Refused(certificates_setting, "the certificate \"%s\" has expired %s: %s"
                                                % (name, what, span))
    if not roots:
        raise Refused(certificates_setting, "there is no root to trust: the system's trust store "
                                            "is empty and no self-signed root was given")
    for moment, what in ((None, "now"), (signing_time, "at the signing time")):
        problem = chain_problem(certificate, signature.certificates, roots, moment)
        if problem:
            raise Refused(certificates_setting, "the certificates in the signature do not lead "
                                                "from \"%s\" to a trusted root %s: %s"
                                                % (name, what, problem))


def check(signed_path, unsigned_path, signer_setting, certificates_setting, digests, roots):
    with open(signed_path, "rb") as f:
        signed = f.read()
    with open(unsigned_path, "rb") as f:
        unsigned = f.read()
    fields = unsigned_fields(unsigned)
    table, problem = image_problems(signed, unsigned, *fields)
    if problem:
        raise Refused(signer_setting, problem)
    offset, size = table
    length, revision, kind = struct.unpack_from("<IHH", signed, offset)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA) or \
            (length + 7) // 8 * 8 != size:
        raise Refused(signer_setting, "the certificate table holds other than one Authenticode "
                                      "signature")
    try:
        signatures = Signature(Der(signed[offset + 8:offset + length], 0)).all()
    except (ValueError, IndexError, UnicodeDecodeError) as e:
        raise Refused(signer_setting, "the signature cannot be read (%s)" % e)
    found = [s.digest for s in signatures]
    allowed = {"sha256": [["sha256"]], "sha1,sha256": [["sha1", "sha256"]],
               "any": [["sha256"], ["sha1", "sha256"]]}[digests]
    if found not in allowed:
        raise Refused(signer_setting, "the signed copy's signatures are %s; wanted: %s" % (
            " with ".join(found), ", or ".join(" with ".join(a) for a in allowed)))
    for signature in signatures:
        if signature.image_hash != authenticode_hash(unsigned, *fields, signature.digest):
            raise Refused(signer_setting, "the %s signature's Authenticode hash is not the "
                                          "unsigned image's" % signature.digest)
    now = datetime.datetime.now(datetime.timezone.utc)
    for signature in signatures:
        check_signer(signature, certificates_setting, roots, now)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("signed")
    parser.add_argument("unsigned")
    parser.add_argument("--signer", required=True)
    parser.add_argument("--certificates", required=True)
    parser.add_argument("--digests", required=True, choices=["sha256", "sha1,sha256", "any"])
    parser.add_argument("--roots", action="append", default=[])
    args = parser.parse_args()
    roots = read_roots(args.roots + [SYSTEM_TRUST_STORE])
    try:
        check(args.signed, args.unsigned, args.signer, args.certificates, args.digests, roots)
    except Refused as refused:
        print("%s." % refused)
        sys.exit(1)


if __name__ == "__main__":
    main()
