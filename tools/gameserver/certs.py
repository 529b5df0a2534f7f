"""Test CA and server certificates, made with the openssl command-line tool.

Everything lands in one folder: the CA (ca.pem, ca.der, ca.key) and one
key/certificate pair per kind:
  good       signed by the CA, valid for the account domains and loopback
  wronghost  signed by the CA, valid only for a name nobody asks for
  untrusted  self-signed, so no trust in the CA helps
  expired    signed by the CA, valid for the account domains, already expired
EC keys keep start-up fast.
"""

import os
import subprocess

KINDS = ("good", "wronghost", "untrusted", "expired")
WRONG_HOST = "wrong-host.invalid"

_EC = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def _run(args, cwd):
    done = subprocess.run(["openssl"] + args, cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise RuntimeError("openssl %s failed: %s" % (args[0], done.stderr.decode(errors="replace")))


def _san(names):
    parts = []
    for name in names:
        if name.replace(".", "").isdigit() or ":" in name:
            parts.append("IP:" + name)
        else:
            parts.append("DNS:" + name)
    return "subjectAltName=" + ",".join(parts)


def _leaf(folder, kind, names, days, serial):
    key, csr, pem, ext = (kind + ".key", kind + ".csr", kind + ".pem", kind + ".ext")
    with open(os.path.join(folder, ext), "w") as f:
        f.write(_san(names) + "\n")
        f.write("basicConstraints=critical,CA:FALSE\n")
        f.write("keyUsage=critical,digitalSignature\n")
        f.write("extendedKeyUsage=serverAuth\n")
    _run(["req"] + _EC + ["-keyout", key, "-out", csr, "-subj", "/CN=" + names[0]], folder)
    _run(["x509", "-req", "-in", csr, "-CA", "ca.pem", "-CAkey", "ca.key",
          "-set_serial", str(serial), "-days", str(days), "-extfile", ext, "-out", pem], folder)
    os.remove(os.path.join(folder, csr))
    os.remove(os.path.join(folder, ext))


def make_all(folder, names):
    """Makes the CA and every kind for `names` (host names or IP texts).

    Returns {"ca": pem path, "ca_der": der path, kind: (cert path, key path)}.
    """
    os.makedirs(folder, exist_ok=True)
    _run(["req", "-x509"] + _EC + ["-keyout", "ca.key", "-out", "ca.pem", "-days", "30",
          "-subj", "/CN=Tivoka Loopback Test CA",
          "-addext", "basicConstraints=critical,CA:TRUE",
          "-addext", "keyUsage=critical,keyCertSign,cRLSign"], folder)
    _run(["x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der"], folder)
    # Serial numbers differ per run so that no cached session or CRL state
    # from an earlier run can apply.
    base = int.from_bytes(os.urandom(6), "big") * 8
    _leaf(folder, "good", list(names), 30, base + 1)
    _leaf(folder, "wronghost", [WRONG_HOST], 30, base + 2)
    _leaf(folder, "expired", list(names), -1, base + 3)
    # Self-signed: its own issuer, unknown to anyone who trusts our CA.
    _run(["req", "-x509"] + _EC + ["-keyout", "untrusted.key", "-out", "untrusted.pem",
          "-days", "30", "-subj", "/CN=" + names[0],
          "-addext", _san(names)], folder)
    out = {"ca": os.path.join(folder, "ca.pem"), "ca_der": os.path.join(folder, "ca.der")}
    for kind in KINDS:
        out[kind] = (os.path.join(folder, kind + ".pem"), os.path.join(folder, kind + ".key"))
    return out
