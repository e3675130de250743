#!/usr/bin/python3
"""The signing step's check of a signed copy before it replaces the installer, whatever signed it
and whoever stamped it. It reads the copy itself, the file that will be delivered, as Windows does:

- the copy is the unsigned image but for the header checksum and the certificate table's
  directory entry, with the table right after the image at the 8-byte boundary, holding one
  Authenticode signature (which may hold nested ones) with the digests asked for and after it
  nothing but the zeros to the 8-byte boundary;
- each signature's Authenticode hash is the copy's own (its checksum, its directory entry and its
  table left out);
- osslsigncode verify: the hash, the signer's signature, the chain to a root given (ROOTS, else
  the system's trust store) and every time stamp: its imprint, the time-stamping service's
  signature and the chain of its certificate to a root given (TIMESTAMP_ROOTS, else the system's
  trust store); nothing is fetched, and revocation is not checked;
- OpenSSL's verification at security level 2 of every certificate from the signer to its root,
  and from each time stamp's signer to its root: no RSA key under 2048 bits, no MD5 or SHA-1
  signature, every authority valid;
- this project's rules on the certificates (docs/signing.md): the signer's certificate is for
  code signing (or for every usage: no extended key usage at all), allows digital signatures, is
  not a certificate authority, is the one expected (SIGNER_SHA256, when given) and is valid at
  the time stamp's time, or now without one (or with a stamp still to come, --stamp-to-come, or
  with the lifetime-signing usage); every certificate authority above it that names extended
  key usages allows code signing; each time stamp is of a hash of its signature's own digest
  and its certificate is for time stamping.

The first problem found is printed as one line, "SETTING: reason". The exit status is 2 when it is
about a time stamp (the caller may ask the next service), 1 otherwise. A good copy without a time
stamp (or by a lifetime-signing certificate) gets a line of note: when it stops verifying; a
signer that is its own root one of warning.

usage: check_signature.py SIGNED UNSIGNED --signer SETTING --certificates SETTING
                          --stamps SETTING --digests sha256|sha1|sha1,sha256|any
                          [--roots PEM_FILE]... [--timestamp-roots PEM_FILE]...
                          [--signer-sha256 HEX] [--stamp-to-come]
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
from asn1crypto import algos, cms, core, tsp
from asn1crypto.parser import parse as parse_der
from cryptography import x509
from cryptography.exceptions import InvalidSignature, UnsupportedAlgorithm
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, padding, rsa
from cryptography.x509.oid import ExtendedKeyUsageOID

SYSTEM_TRUST_STORE = "/etc/ssl/certs/ca-certificates.crt"
# WIN_CERTIFICATE: the revision and type of an Authenticode signature (PKCS#7 SignedData).
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
SMALLEST_RSA_KEY = 2048


# Authenticode's signed content, SpcIndirectDataContent: the image hash with its algorithm.
class SpcAttributeTypeAndOptionalValue(core.Sequence):
    _fields = [("type", core.ObjectIdentifier), ("value", core.Any, {"optional": True})]


class SpcIndirectDataContent(core.Sequence):
    _fields = [("data", SpcAttributeTypeAndOptionalValue), ("message_digest", algos.DigestInfo)]


cms.ContentType._map["1.3.6.1.4.1.311.2.1.4"] = "spc_indirect_data_content"
cms.ContentInfo._oid_specs["spc_indirect_data_content"] = SpcIndirectDataContent


class Refused(Exception):
    """A reason not to use the signed copy, for the setting it names; STATUS 2: a time stamp's."""

    def __init__(self, setting, reason, status=1):
        super().__init__("%s: %s" % (setting, reason))
        self.status = status


# ---- The image.

def header_fields(image):
    """The file offsets of the header checksum and of the certificate table's directory entry,
    and that entry's offset and size."""
    pe = pefile.PE(data=image, fast_load=True)
    entry = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
    return (pe.OPTIONAL_HEADER.get_field_absolute_offset("CheckSum"), entry.get_file_offset(),
            entry.VirtualAddress, entry.Size)


def table_of(signed, unsigned):
    """The signed copy is the unsigned image with only the checksum and the certificate table's
    entry filled in, zeros to the 8-byte boundary and the table after them, to the end of the
    file; returns the table's offset and size."""
    checksum, entry, offset, size = header_fields(unsigned)
    if offset or size:
        raise ValueError("the unsigned image already has a certificate table")
    if header_fields(signed)[:2] != (checksum, entry):
        return None, "the signed copy's headers are not the unsigned image's"
    offset, size = struct.unpack_from("<II", signed, entry)
    if not offset:
        return None, "the signed copy has no certificate table"
    if offset != len(unsigned) + -len(unsigned) % 8:
        return None, "the signed copy's certificate table does not start right after the " \
                     "image, at the 8-byte boundary (byte %d, not %d)" % (
                         offset, len(unsigned) + -len(unsigned) % 8)
    if offset + size != len(signed):
        return None, "the signed copy's certificate table does not end the file"
    if signed[len(unsigned):offset].strip(b"\0"):
        return None, "the signed copy has data between the image and its certificates"
    for start, end in ((0, checksum), (checksum + 4, entry), (entry + 8, len(unsigned))):
        if signed[start:end] != unsigned[start:end]:
            first = next(i for i in range(start, end) if signed[i] != unsigned[i])
            return None, "the signed copy changes the image at byte %d, outside the checksum " \
                         "and the certificate table" % first
    stored = struct.unpack_from("<I", signed, checksum)[0]
    expected = pefile.PE(data=signed, fast_load=True).generate_checksum()
    if stored != expected:
        return None, "the signed copy's header checksum 0x%x is wrong (0x%x)" % (stored, expected)
    return (offset, size), None


def table_problem(table):
    """The certificate table holds one WIN_CERTIFICATE, an Authenticode signature, and after its
    DER nothing but the zeros to the 8-byte boundary: Windows with the padding check of
    CVE-2013-3900 (EnableCertPaddingCheck) takes any other byte there as a file not signed."""
    if len(table) < 8:
        return "the certificate table is too short to hold a signature"
    length, revision, kind = struct.unpack_from("<IHH", table)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA) or \
            not 8 < length <= len(table):
        return "the certificate table holds other than one Authenticode signature"
    try:
        header, contents = parse_der(table[8:length])[3:5]
    except ValueError as e:
        return "the signature cannot be read (%s)" % e
    end = 8 + len(header) + len(contents)
    if len(table) != end + -end % 8 or table[end:].strip(b"\0"):
        return "the certificate table holds %d bytes after its signature, %d of them not zero; " \
               "only the zeros to the 8-byte boundary may follow it" % (
                   len(table) - end, len(table[end:].replace(b"\0", b"")))
    return None


def authenticode_hash(signed, table_offset, digest):
    """The Authenticode hash of the signed copy, as Windows computes it: the file up to its
    certificate table, without the checksum and the table's directory entry."""
    checksum, entry = header_fields(signed)[:2]
    h = hashlib.new(digest)
    h.update(signed[:checksum])
    h.update(signed[checksum + 4:entry])
    h.update(signed[entry + 8:table_offset])
    return h.digest()


# ---- The signatures and their time stamps, read with asn1crypto.

def certificate_of(der):
    return x509.load_der_x509_certificate(der.dump())


def named(signed_data, sid):
    """The certificate of SIGNED_DATA that the SignerIdentifier SID names, or None."""
    if sid.name != "issuer_and_serial_number":
        return None
    for choice in signed_data["certificates"] or []:
        if choice.name == "certificate" and choice.chosen.issuer == sid.chosen["issuer"] and \
                choice.chosen.serial_number == sid.chosen["serial_number"].native:
            return certificate_of(choice.chosen)
    return None


def signer_of(signed_data):
    """The only SignerInfo of SIGNED_DATA and the certificate it names."""
    signers = signed_data["signer_infos"]
    if len(signers) != 1:
        raise ValueError("%d signers in one signature" % len(signers))
    return named(signed_data, signers[0]["sid"]), signers[0]


class TimeStamp:
    """An RFC 3161 time stamp or an older countersignature: its time, its signer's certificate
    and, for RFC 3161, the algorithm of its imprint."""

    def __init__(self, moment, certificate, certificates, imprint):
        self.time, self.certificate, self.certificates = moment, certificate, certificates
        self.imprint = imprint


def time_stamps(signer, signed_data):
    found = []
    for attribute in signer["unsigned_attrs"] or []:
        kind = attribute["type"].native
        for value in attribute["values"]:
            if kind == "microsoft_time_stamp_token":
                token = value["content"]
                info = token["encap_content_info"]["content"].parse(tsp.TSTInfo)
                certificate, _ = signer_of(token)
                pool = [certificate_of(c.chosen) for c in token["certificates"] or []
                        if c.name == "certificate"]
                found.append(TimeStamp(info["gen_time"].native, certificate, pool,
                                       info["message_imprint"]["hash_algorithm"]["algorithm"]
                                       .native))
            elif kind == "counter_signature":
                moment = None
                for inner in value["signed_attrs"]:
                    if inner["type"].native == "signing_time":
                        moment = inner["values"][0].native
                found.append(TimeStamp(moment, named(signed_data, value["sid"]), [], None))
    return found


class Signature:
    """One Authenticode SignedData: its digest, the image hash it signs, its certificates, its
    signer's certificate, its time stamps and the signatures nested in it."""

    def __init__(self, content_info):
        if content_info["content_type"].native != "signed_data":
            raise ValueError("not a SignedData")
        signed_data = content_info["content"]
        content = signed_data["encap_content_info"]
        if content["content_type"].native != "spc_indirect_data_content":
            raise ValueError("the signed content is not an Authenticode image hash")
        digest_info = content["content"]["message_digest"]
        self.digest = digest_info["digest_algorithm"]["algorithm"].native
        self.image_hash = digest_info["digest"].native
        self.certificates = [certificate_of(c.chosen) for c in signed_data["certificates"] or []
                             if c.name == "certificate"]
        self.signer, signer = signer_of(signed_data)
        self.time_stamps = time_stamps(signer, signed_data)
        self.nested = [Signature(value) for attribute in signer["unsigned_attrs"] or []
                       if attribute["type"].native == "microsoft_nested_signature"
                       for value in attribute["values"]]

    def all(self):
        return [self] + [s for nested in self.nested for s in nested.all()]


# ---- The certificates.

def name_of(certificate):
    return certificate.subject.rfc4514_string() or "(no subject)"


def when(moment):
    return moment.strftime("%Y-%m-%d %H:%M:%S UTC")


def validity(certificate):
    return (certificate.not_valid_before.replace(tzinfo=datetime.timezone.utc),
            certificate.not_valid_after.replace(tzinfo=datetime.timezone.utc))


def extension(certificate, kind):
    try:
        return certificate.extensions.get_extension_for_class(kind).value
    except x509.ExtensionNotFound:
        return None


def usage_names(usages):
    return ", ".join(getattr(u, "_name", u.dotted_string) for u in usages)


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


def issued(issuer, certificate):
    return issuer.subject == certificate.issuer and key_signed(
        issuer.public_key(), certificate.signature, certificate.tbs_certificate_bytes,
        certificate.signature_hash_algorithm)


def read_roots(paths):
    """The self-signed certificates in the PEM files PATHS."""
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
            if issued(certificate, certificate):
                roots.append(certificate)
    return roots


def path_of(certificate, pool, roots):
    """The certificates from CERTIFICATE up through POOL and ROOTS to a root, and whether that
    root is one of ROOTS; the path stops where no issuer is found."""
    path = [certificate]
    while len(path) < 16:
        last = path[-1]
        if any(last == root for root in roots):
            return path, True
        if issued(last, last):
            return path, False
        issuer = next((c for c in roots + pool if c not in path and issued(c, last)), None)
        if issuer is None:
            return path, False
        path.append(issuer)
    return path, False


def unreached_root(path):
    last = path[-1]
    if last.issuer == last.subject:
        return "its root \"%s\" is not one given or in the system's trust store" % name_of(last)
    return "the issuer of \"%s\" is neither in the signature nor given" % name_of(last)


def signer_problem(signature, roots, signer_sha256):
    """This project's rules on the signer's certificate and the authorities above it, but for
    its validity in time."""
    certificate = signature.signer
    name = name_of(certificate)
    if signer_sha256 and certificate.fingerprint(hashes.SHA256()).hex() != signer_sha256:
        return "the %s signature's signer \"%s\" is not the one expected: its certificate's " \
               "SHA-256 is %s, not %s (KAVRINTO_SIGN_SIGNER_SHA256)" % (
                   signature.digest, name, certificate.fingerprint(hashes.SHA256()).hex(),
                   signer_sha256)
    usages = extension(certificate, x509.ExtendedKeyUsage)
    if usages is not None and ExtendedKeyUsageOID.CODE_SIGNING not in usages:
        return "the certificate \"%s\" is not for code signing: its extended key usage is %s" % (
            name, usage_names(usages))
    key_usage = extension(certificate, x509.KeyUsage)
    if key_usage is not None and not key_usage.digital_signature:
        return "the certificate \"%s\" does not allow digital signatures (key usage)" % name
    constraints = extension(certificate, x509.BasicConstraints)
    if constraints is not None and constraints.ca:
        return "the certificate \"%s\" is a certificate authority's, not a signer's" % name
    path, _ = path_of(certificate, signature.certificates, roots)
    for authority in path[1:]:
        usages = extension(authority, x509.ExtendedKeyUsage)
        if usages is not None and ExtendedKeyUsageOID.CODE_SIGNING not in usages:
            return "the certificate authority \"%s\" above \"%s\" limits its certificates to " \
                   "%s, not code signing" % (name_of(authority), name, usage_names(usages))
    return None


# OpenSSL's verification errors (X509_V_ERR_*) that its security level and the validity in time
# give: a certificate not yet or no longer valid, a key too small, a digest too weak.
NOT_YET_VALID, EXPIRED, EE_KEY_TOO_SMALL, CA_KEY_TOO_SMALL, CA_MD_TOO_WEAK = 9, 10, 66, 67, 68
# Security level 2: 112 bits of security, so RSA keys of 2048 bits and more, no MD5 or SHA-1.
SECURITY_LEVEL = 2
DIGEST_NAMES = {"md5": "MD5", "sha1": "SHA-1"}


def weak_problem(certificate, error):
    name = name_of(certificate)
    if error == CA_MD_TOO_WEAK:
        digest = certificate.signature_hash_algorithm
        digest = DIGEST_NAMES.get(digest.name, digest.name) if digest else "an unknown digest"
        return "the certificate \"%s\" is signed with %s, a digest too weak for code signing" % (
            name, digest)
    key = certificate.public_key()
    if isinstance(key, rsa.RSAPublicKey):
        return "the certificate \"%s\" has an RSA key of %d bits; at least %d are needed" % (
            name, key.key_size, SMALLEST_RSA_KEY)
    return "the certificate \"%s\" has a key too weak for code signing" % name


def chain_problem(certificate, pool, roots, moment, what):
    """OpenSSL's verification at security level 2, at MOMENT, of every certificate from
    CERTIFICATE (a signer's, a time stamp's) up through POOL to its root: a key too small or a
    digest too weak anywhere in the chain, or a certificate authority not valid then, named by
    its subject. A chain that does not reach one of ROOTS is left to osslsigncode verify, which
    names it."""
    path, trusted = path_of(certificate, pool, roots)
    if not trusted:
        return None
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(
            ["openssl", "verify", "-auth_level", str(SECURITY_LEVEL),
             "-attime", str(int(moment.timestamp())),
             "-CAfile", pem_file(folder, "root.pem", path[-1:]),
             "-untrusted", pem_file(folder, "pool.pem", path[1:-1] or path[-1:]),
             pem_file(folder, "signer.pem", path[:1])],
            capture_output=True, text=True, stdin=subprocess.DEVNULL)
    for found in re.finditer(r"^error (\d+) at (\d+) depth", result.stdout + result.stderr,
                             re.M):
        error, depth = int(found.group(1)), int(found.group(2))
        if depth >= len(path):
            continue
        if error in (EE_KEY_TOO_SMALL, CA_KEY_TOO_SMALL, CA_MD_TOO_WEAK):
            return weak_problem(path[depth], error)
        if error in (NOT_YET_VALID, EXPIRED):
            return time_problem(path[depth], moment, what)
    return None


def time_problem(certificate, moment, what):
    start, end = validity(certificate)
    span = "it is valid from %s to %s" % (when(start), when(end))
    if moment < start:
        return "the certificate \"%s\" is not yet valid %s: %s" % (name_of(certificate), what,
                                                                   span)
    if moment > end:
        return "the certificate \"%s\" has expired %s: %s" % (name_of(certificate), what, span)
    return None


def stamp_problem(signature, stamp):
    """This project's rules on a time stamp: it has a time, it is of a hash of its signature's
    own digest (SHA-1 for a SHA-1 signature: Windows that knows no SHA-256 cannot read another),
    and its signer's certificate is for time stamping."""
    if stamp.time is None:
        return "the time stamp of the %s signature has no time" % signature.digest
    if stamp.imprint is not None and stamp.imprint != signature.digest:
        return "the time stamp of the %s signature is of a %s hash, not of a %s one" % (
            signature.digest, stamp.imprint, signature.digest)
    if stamp.certificate is None:
        return "the time stamp of the %s signature does not carry its signer's certificate" % (
            signature.digest)
    usages = extension(stamp.certificate, x509.ExtendedKeyUsage)
    if usages is None or ExtendedKeyUsageOID.TIME_STAMPING not in usages:
        return "the time stamp of the %s signature is signed by \"%s\", a time-stamping " \
               "certificate without timeStamping usage" % (signature.digest,
                                                           name_of(stamp.certificate))
    return None


# Windows ends the signatures of a certificate with this usage when it expires, time stamp or not.
LIFETIME_SIGNING = x509.ObjectIdentifier("1.3.6.1.4.1.311.10.3.13")


def lifetime_signing(certificate):
    usages = extension(certificate, x509.ExtendedKeyUsage)
    return usages is not None and LIFETIME_SIGNING in usages


# ---- osslsigncode verify.

def pem_file(folder, name, certificates):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        for certificate in certificates:
            f.write(certificate.public_bytes(serialization.Encoding.PEM))
    return path


def verified_by_osslsigncode(signed_path, roots, timestamp_roots, signer_sha256):
    """osslsigncode verify's output (standard output, standard error) and exit status, with the
    roots given and the system's, fetching nothing."""
    with tempfile.TemporaryDirectory() as folder:
        command = ["osslsigncode", "verify",
                   "-CAfile", pem_file(folder, "roots.pem", roots),
                   "-TSA-CAfile", pem_file(folder, "tsa-roots.pem", timestamp_roots)]
        # Revocation is not checked here: 2.9 would fetch the CRL distribution points the
        # certificates name (-ignore-cdp) and, without them, refuse a certificate that names one
        # (-ignore-crl). 2.5 knows neither option; it fetches nothing and checks no CRL then.
        usage = subprocess.run(["osslsigncode", "verify", "--help"], capture_output=True,
                               text=True)
        for option in ("-ignore-cdp", "-ignore-crl"):
            if option in usage.stdout + usage.stderr:
                command.append(option)
        if signer_sha256:
            command += ["-require-leaf-hash", "sha256:" + signer_sha256]
        result = subprocess.run(command + ["-in", signed_path], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL)
    return result.stdout, result.stderr, result.returncode


def openssl_reasons(errors, routines):
    """OpenSSL's reasons among osslsigncode's ERRORS, from ROUTINES ("PKCS7", "CMS")."""
    reasons = []
    for line in errors.splitlines():
        if "%s routines" % routines not in line:
            continue
        found = re.search(r"Verify error: ?(.+)$", line)
        if not found:
            found = re.search(r":error:[0-9A-F]+:[^:]*:[^:]*:([^:]+):", line)
        if found and found.group(1).strip() not in reasons:
            reasons.append(found.group(1).strip())
    return reasons


def osslsigncode_problem(signatures, output, errors, status, roots, timestamp_roots):
    """The first signature or time stamp that osslsigncode verify refused, as (reason, is a time
    stamp's), or None."""
    # OpenSSL's errors come on standard error from osslsigncode 2.9, on standard output from 2.5.
    errors = output + errors
    sections = re.split(r"^Signature Index: ", output, flags=re.M)[1:]
    if len(sections) != len(signatures):
        return "osslsigncode verify read %d signatures, not %d" % (
            len(sections), len(signatures)), False
    for signature, section in zip(signatures, sections):
        if "MISMATCH" in section:
            return "osslsigncode computes another Authenticode hash of the signed copy than " \
                   "the %s signature's" % signature.digest, False
        if "Signature verification: ok" not in section:
            reasons = openssl_reasons(errors, "PKCS7") or ["Signature verification: failed"]
            reason = "the %s signature does not verify: %s" % (signature.digest, reasons[0])
            path, trusted = path_of(signature.signer, signature.certificates, roots)
            if not trusted:
                reason += "; from \"%s\", %s" % (name_of(signature.signer), unreached_root(path))
            return reason, False
    for signature, section in zip(signatures, sections):
        if "Timestamp Server Signature verification: failed" in section:
            if "Hash value mismatch" in section:
                reason = "it is a time stamp of another hash than the signature's"
            else:
                reason = "; ".join(openssl_reasons(errors, "CMS") or
                                   ["Timestamp Server Signature verification: failed"])
                for stamp in signature.time_stamps:
                    if stamp.certificate is None:
                        continue
                    path, trusted = path_of(stamp.certificate, stamp.certificates,
                                            timestamp_roots)
                    if not trusted:
                        reason += "; from \"%s\", %s (KAVRINTO_SIGN_TIMESTAMP_CERTS)" % (
                            name_of(stamp.certificate), unreached_root(path))
            return "the time stamp of the %s signature does not verify: %s" % (
                signature.digest, reason), True
    if status != 0:
        last = [line for line in (output + errors).splitlines() if line.strip()]
        return "osslsigncode verify failed: %s" % (last[-1] if last else "no output"), False
    return None


def check(signed_path, unsigned_path, settings, digests, roots, timestamp_roots, signer_sha256,
          stamp_to_come):
    signer_setting, certificates_setting, stamps_setting = settings
    with open(signed_path, "rb") as f:
        signed = f.read()
    with open(unsigned_path, "rb") as f:
        unsigned = f.read()
    try:
        table, problem = table_of(signed, unsigned)
    except pefile.PEFormatError as e:
        raise Refused(signer_setting, "the signed copy is not an image (%s)" % e)
    if problem:
        raise Refused(signer_setting, problem)
    offset, size = table
    problem = table_problem(signed[offset:offset + size])
    if problem:
        raise Refused(signer_setting, problem)
    length = struct.unpack_from("<I", signed, offset)[0]
    try:
        signatures = Signature(cms.ContentInfo.load(signed[offset + 8:offset + length])).all()
    except (ValueError, KeyError, TypeError) as e:
        raise Refused(signer_setting, "the signature cannot be read (%s)" % e)
    found = [s.digest for s in signatures]
    allowed = {"sha256": [["sha256"]], "sha1": [["sha1"]], "sha1,sha256": [["sha1", "sha256"]],
               "any": [["sha256"], ["sha1", "sha256"]]}[digests]
    if found not in allowed:
        raise Refused(signer_setting, "the signed copy's signatures are %s; wanted: %s" % (
            " with ".join(found), ", or ".join(" with ".join(a) for a in allowed)))
    for signature in signatures:
        if signature.image_hash != authenticode_hash(signed, offset, signature.digest):
            raise Refused(signer_setting, "the %s signature's Authenticode hash is not that of "
                                          "the signed copy" % signature.digest)
    now = datetime.datetime.now(datetime.timezone.utc)
    if stamp_to_come:
        # The stamp asked for next takes the place of any the signature has.
        for signature in signatures:
            signature.time_stamps = []
    for signature in signatures:
        if signature.signer is None:
            raise Refused(certificates_setting, "the %s signature does not carry its signer's "
                                                "certificate" % signature.digest)
        problem = signer_problem(signature, roots, signer_sha256)
        # A stamp still to come is made now; a lifetime-signing certificate's signatures end
        # with it, whatever their stamps say.
        if not problem and (not signature.time_stamps or lifetime_signing(signature.signer)):
            problem = time_problem(signature.signer, now, "now")
            if problem and lifetime_signing(signature.signer) and signature.time_stamps:
                problem += "; it has the lifetime-signing usage, so its signatures end with " \
                           "it, time stamp or not"
        if problem:
            raise Refused(certificates_setting, problem)
    # With a time stamp, its time is the one the certificate must be valid at.
    for signature in signatures:
        for stamp in signature.time_stamps:
            problem = stamp_problem(signature, stamp)
            if not problem:
                problem = time_problem(signature.signer, stamp.time,
                                       "at the time stamp's time, %s" % when(stamp.time))
            if problem:
                raise Refused(stamps_setting, problem, 2)
    for signature in signatures:
        stamps = [] if lifetime_signing(signature.signer) else signature.time_stamps
        moment, what = (stamps[0].time, "at the time stamp's time, %s" % when(
            stamps[0].time)) if stamps else (now, "now")
        problem = chain_problem(signature.signer, signature.certificates, roots, moment, what)
        if problem:
            raise Refused(certificates_setting, problem)
        for stamp in signature.time_stamps:
            problem = chain_problem(stamp.certificate, stamp.certificates, timestamp_roots,
                                    stamp.time, "at the time stamp's time, %s" % when(stamp.time))
            if problem:
                raise Refused(stamps_setting, "the time stamp of the %s signature is signed by "
                                              "a chain Windows refuses: %s" % (signature.digest,
                                                                              problem), 2)
    refusal = osslsigncode_problem(signatures, *verified_by_osslsigncode(
        signed_path, roots, timestamp_roots, signer_sha256), roots, timestamp_roots)
    if refusal and not (stamp_to_come and refusal[1]):
        reason, of_a_stamp = refusal
        if of_a_stamp:
            raise Refused(stamps_setting, reason, 2)
        raise Refused(certificates_setting, reason)
    if stamp_to_come:
        return None
    return notes(signatures, roots)


def notes(signatures, roots):
    """What the packager should know of a good signature: when it stops verifying, without a
    time stamp or with a lifetime-signing certificate, and a signer that is its own root."""
    lines = []
    ending = [s.signer for s in signatures
              if not s.time_stamps or lifetime_signing(s.signer)]
    if ending:
        first = min(ending, key=lambda c: validity(c)[1])
        why = "has no time stamp" if any(not s.time_stamps for s in signatures) else \
            "is signed with a lifetime-signing certificate"
        lines.append("Note: KAVRINTOSetup.exe %s: it stops verifying when the certificate "
                     "\"%s\" expires, at %s." % (why, name_of(first), when(validity(first)[1])))
    for signature in signatures:
        path, _ = path_of(signature.signer, signature.certificates, roots)
        if len(path) == 1 and issued(signature.signer, signature.signer):
            lines.append("Warning: KAVRINTOSetup.exe is signed by the self-signed certificate "
                         "\"%s\", trusted here as its own root: Windows will not trust the "
                         "signature unless that certificate is among its trusted roots." %
                         name_of(signature.signer))
            break
    return "\n".join(lines) or None


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("signed")
    parser.add_argument("unsigned")
    parser.add_argument("--signer", required=True)
    parser.add_argument("--certificates", required=True)
    parser.add_argument("--stamps", required=True)
    parser.add_argument("--digests", required=True,
                        choices=["sha256", "sha1", "sha1,sha256", "any"])
    parser.add_argument("--roots", action="append", default=[])
    parser.add_argument("--timestamp-roots", action="append", default=[])
    parser.add_argument("--signer-sha256", default="")
    parser.add_argument("--stamp-to-come", action="store_true")
    args = parser.parse_args()
    system = read_roots([SYSTEM_TRUST_STORE])
    try:
        note = check(args.signed, args.unsigned, (args.signer, args.certificates, args.stamps),
                     args.digests, read_roots(args.roots) + system,
                     read_roots(args.timestamp_roots) + system, args.signer_sha256.lower(),
                     args.stamp_to_come)
    except Refused as refused:
        print("%s." % refused)
        sys.exit(refused.status)
    if note:
        print(note)


if __name__ == "__main__":
    main()
