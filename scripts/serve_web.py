#!/usr/bin/env python3
"""Serves Kestrin's web release folder as a static host would
(scripts/serve-web.sh runs it; the page tests use it too).

It takes each file's content type and caching from the folder's own
`_headers` note (the one the release writes for hosts), and sends the
precompressed copy (FILE.br, FILE.gz) that the request's Accept-Encoding
allows, with Content-Encoding and Vary. Only files inside the folder are
served; `_headers` itself is not.

usage: serve_web.py DIR [--port N] [--bind ADDRESS] [--log]
Prints "serving http://ADDRESS:PORT/" once it listens (port 0: any free one);
with --log, then a line per response: "PATH STATUS ENCODING BYTES".
"""
import argparse
import fnmatch
import http.server
import os
import sys
import threading
import urllib.parse

LOG_LOCK = threading.Lock()

GUESSED_TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.json': 'application/json',
    '.txt': 'text/plain; charset=utf-8',
}


def read_headers(path):
    """The `_headers` note: a path (or pattern with *) on a line of its own,
    then its headers indented below it; # starts a comment."""
    rules = []
    try:
        with open(path, encoding='utf-8') as f:
            for raw in f:
                line = raw.rstrip('\n')
                if not line.strip() or line.lstrip().startswith('#'):
                    continue
                if not line[0].isspace():
                    rules.append((line.strip(), []))
                elif rules and ':' in line:
                    name, value = line.strip().split(':', 1)
                    rules[-1][1].append((name.strip(), value.strip()))
    except FileNotFoundError:
        pass
    return rules


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or '').split(','):
        bits = [b.strip() for b in part.split(';')]
        if not bits[0]:
            continue
        if any(b.replace(' ', '') in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000') for b in bits[1:]):
            continue
        out.add(bits[0].lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'
    rules = []
    log = False
    server_version = 'KestrinServe'
    sys_version = ''

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.serve(send_body=True)

    def do_HEAD(self):
        self.serve(send_body=False)

    def serve(self, send_body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if name.endswith('/'):
            name += 'index.html'
        file = os.path.realpath(os.path.join(self.root, name.lstrip('/')))
        inside = file.startswith(self.root + os.sep)
        if not inside or os.path.basename(file) == '_headers' or not os.path.isfile(file):
            self.send_error(404)
            self.note(name, 404, '-', 0)
            return
        headers = {}
        for pattern, values in self.rules:
            if fnmatch.fnmatchcase(name, pattern) or (pattern == '/' and name == '/index.html'):
                for k, v in values:
                    headers[k] = v
        headers.setdefault('Content-Type', GUESSED_TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'))
        body_file = file
        encodings = accepted(self.headers.get('Accept-Encoding'))
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if os.path.isfile(file + suffix):
                headers['Vary'] = 'Accept-Encoding'
                if encoding in encodings and body_file == file:
                    body_file = file + suffix
                    headers['Content-Encoding'] = encoding
        with open(body_file, 'rb') as f:
            body = f.read()
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)
        self.note(name, 200, headers.get('Content-Encoding', '-'), len(body) if send_body else 0)

    def note(self, name, status, encoding, size):
        if self.log:
            with LOG_LOCK:  # one whole line per response, whichever thread sends it
                sys.stdout.write(f'{name} {status} {encoding} {size}\n')
                sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description='Serves a Kestrin web release folder.')
    parser.add_argument('dir')
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--log', action='store_true')
    args = parser.parse_args()
    Handler.log = args.log
    Handler.root = os.path.realpath(args.dir)
    Handler.rules = read_headers(os.path.join(Handler.root, '_headers'))
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    print(f'serving http://{args.bind}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    sys.exit(main())
