#!/usr/bin/env python3
"""Loopback HTTP and HTTPS peer for the web services' tests.

Binds 127.0.0.1 only, on ephemeral ports, and stops when its standard input
closes or after a fixed time. At start it makes a throw-away CA and server
certificates with the openssl command in the folder it is given, then prints
one line: "PORTS <http> <https> <https-other> <https-badname> <ca-file>".
Each request is reported as "REQ <method> <path>", a body posted to /form
as "FORM <path> <body>"; a gated request as
"GATE <name>" once it has sent its first byte. "release <name>" on standard
input lets gated requests of that name finish; "/gate/<name>?file=<served>"
sends that served file's bytes instead, and "DONE <name>" follows the end.

The analytics endpoints: "/it.php" (install tracking) is reported as
"IT <query>" followed by "ITSIG ok" or "ITSIG bad", the signature recomputed
as the tracking service does (MD5 of the query before "&sig=" and the raw
Android id of "dev_id_2"); "/analytics.php" as "ANALYTICS <payload>" with the
payload decoded. Both answer 200 unless "status <name> <code>" on standard
input (name "it.php" or "analytics.php") says otherwise; the peer confirms
it with "STATUS <name> <code>". "/served/<name>"
serves the file <folder>/served/<name> (plain names only), typed by its
extension (png, jpg, jpeg, zip; anything else as bytes). The social
network's picture address "/graph/<id>/picture" (any query) serves the file
<folder>/served/graph-<id> the same way, or answers 404.

The social network's Graph lists "/me/<list>" ("invitable_friends",
"friends") are served page by page from <folder>/served/me_<list> (the
first page) and me_<list>@<after> (the page after that cursor), as JSON; a
file whose first line is "HTTP <code>" is answered with that status and the
rest. Each such request is also reported as "GRAPHAUTH bearer" or
"GRAPHAUTH none" by its Authorization header.
"""
import hashlib
import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import urllib.parse

LIFETIME_SEC = 120
out_lock = threading.Lock()
gates = {}
gates_lock = threading.Lock()
counters = {}
statuses = {}
served_folder = None
CONTENT_TYPES = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg",
                 ".zip": "application/zip"}


def say(line):
    with out_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def gate(name):
    with gates_lock:
        return gates.setdefault(name, threading.Event())


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    openssl("req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2",
            "-subj", "/CN=Web Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    made = {}
    for name, alt in (("good", "IP:127.0.0.1,DNS:localhost"), ("badname", "DNS:wrong.invalid")):
        key = os.path.join(folder, name + ".key")
        csr = os.path.join(folder, name + ".csr")
        pem = os.path.join(folder, name + ".pem")
        ext = os.path.join(folder, name + ".ext")
        with open(ext, "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % alt)
        openssl("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=web test " + name)
        openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                "-out", pem, "-days", "2", "-extfile", ext)
        made[name] = (pem, key)
    return ca, made


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0: every answer closes its connection, and a body without a
    # length runs to the close.
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/plain", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.serve("GET", b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.serve("POST", self.rfile.read(length))

    def serve(self, method, posted):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        parts = url.path.strip("/").split("/")
        say("REQ %s %s" % (method, self.path))
        kind = parts[0]
        arg = parts[1] if len(parts) > 1 else ""
        if kind == "echo":
            self.reply(200, query.get("text", [""])[0].encode())
        elif kind == "count":
            with gates_lock:
                counters[arg] = counters.get(arg, 0) + 1
                n = counters[arg]
            self.reply(200, ("%s#%d" % (arg, n)).encode())
        elif kind == "status":
            self.reply(int(arg), ("status " + arg).encode())
        elif kind == "form":
            say("FORM %s %s" % (self.path, posted.decode("ascii", "replace")))
            self.reply(200, posted, "application/x-www-form-urlencoded")
        elif kind == "close-early":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif kind in ("big", "nolength"):
            size = int(arg)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if kind == "big":
                self.send_header("Content-Length", str(size))
            self.end_headers()
            sent = 0
            try:
                while sent < size:
                    n = min(4096, size - sent)
                    self.wfile.write(b"x" * n)
                    self.wfile.flush()
                    sent += n
            except OSError:
                pass  # the client gave up (a body over its cap)
        elif kind == "gate":
            body = b"opened " + arg.encode()
            kind_of_body = "text/plain"
            served = query.get("file", [""])[0]
            if served and plain(served):
                try:
                    with open(os.path.join(served_folder, served), "rb") as f:
                        body = f.read()
                    kind_of_body = CONTENT_TYPES.get(os.path.splitext(served)[1].lower(),
                                                     "application/octet-stream")
                except OSError:
                    pass
            self.send_response(200)
            self.send_header("Content-Type", kind_of_body)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:1])
            self.wfile.flush()
            say("GATE " + arg)
            gate(arg).wait(30)
            try:
                self.wfile.write(body[1:])
                self.wfile.flush()
            except OSError:
                pass
            say("DONE " + arg)
        elif kind == "redirect":
            self.reply(302, b"moved", headers=[("Location", query["to"][0])])
        elif kind == "it.php":
            say("IT " + url.query)
            say("ITSIG " + ("ok" if signature_holds(url.query) else "bad"))
            self.reply(statuses.get(kind, 200), b"noted")
        elif kind == "analytics.php":
            payload = [v for k, v in urllib.parse.parse_qsl(url.query, keep_blank_values=True)
                       if k == "payload"]
            say("ANALYTICS " + (payload[0] if payload else ""))
            self.reply(statuses.get(kind, 200), b"noted")
        elif kind == "me" and arg and len(parts) == 2:
            auth = self.headers.get("Authorization", "")
            say("GRAPHAUTH " + ("bearer" if auth.startswith("Bearer ") and len(auth) > 7 else "none"))
            after = query.get("after", [""])[0]
            name = "me_" + arg + ("@" + after if after else "")
            if not plain(name):
                self.reply(404, b"no such page")
                return
            try:
                with open(os.path.join(served_folder, name), "rb") as f:
                    body = f.read()
            except OSError:
                self.reply(404, b'{"error": {"message": "no such page"}}', "application/json")
                return
            status = 200
            if body.startswith(b"HTTP "):
                first, _, body = body.partition(b"\n")
                status = int(first.split()[1])
            self.reply(status, body, "application/json")
        elif kind == "served" and plain(arg) and len(parts) == 2:
            self.serve_file(arg)
        elif kind == "graph" and plain(arg) and len(parts) == 3 and parts[2] == "picture":
            self.serve_file("graph-" + arg)
        else:
            self.reply(404, b"unknown")

    def serve_file(self, name):
        try:
            with open(os.path.join(served_folder, name), "rb") as f:
                body = f.read()
        except OSError:
            self.reply(404, b"no such file")
            return
        kind = CONTENT_TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")
        self.reply(200, body, kind)


def plain(name):
    return bool(name) and "/" not in name and "\\" not in name and name not in (".", "..")


def signature_holds(raw_query):
    cut = raw_query.rfind("&sig=")
    if cut < 0:
        return False
    signed, sig = raw_query[:cut], urllib.parse.unquote_plus(raw_query[cut + len("&sig="):])
    android = b""
    for field in signed.split("&"):
        if field.startswith("dev_id_2="):
            android = urllib.parse.unquote_to_bytes(field[len("dev_id_2="):].replace("+", " "))
    return hashlib.md5(signed.encode("ascii") + android).hexdigest() == sig


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = False


def serve(context=None):
    server = Server(("127.0.0.1", 0), Handler)
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def tls(pem, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    return context


def main():
    global served_folder
    folder = sys.argv[1]
    served_folder = os.path.join(folder, "served")
    ca, certs = make_certificates(folder)
    servers = [serve(), serve(tls(*certs["good"])), serve(tls(*certs["good"])),
               serve(tls(*certs["badname"]))]
    say("PORTS %s %s" % (" ".join(str(s.server_address[1]) for s in servers), ca))
    # Stops by itself: at the end of standard input or after its lifetime.
    timer = threading.Timer(LIFETIME_SEC, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    for line in sys.stdin:
        words = line.split()
        if len(words) == 2 and words[0] == "release":
            gate(words[1]).set()
        elif len(words) == 3 and words[0] == "status" and words[2].isdigit():
            statuses[words[1]] = int(words[2])
            say("STATUS %s %s" % (words[1], words[2]))
    os._exit(0)


if __name__ == "__main__":
    main()
