#!/usr/bin/env python3
"""Writes Kestrin's web release (scripts/release-web.sh runs it): a folder
for any static host and a zip of it.

  OUT/web/index.html             the page (its name stays: hosts open it)
  OUT/web/sw.js                  the service worker (its name stays: browsers
                                 look for updates under it)
  OUT/web/manifest.webmanifest   the web app manifest
  OUT/web/assets/NAME.HASH.EXT   everything else, its content hash in its name
  OUT/web/**/FILE.br, FILE.gz    precompressed copies (brotli, gzip -9)
  OUT/web/_headers               the content types and caching a host needs
  OUT/kestrin-web-VERSION.zip    the folder's files, index.html at the top

usage: release_web.py --site build-web --web web --icon-tool build/kestrin_icons
                      --content content --version 1.0.0 --out build-release
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
}
COMPRESSED = {'.html', '.js', '.wasm', '.data', '.webmanifest'}
IMMUTABLE = 'public, max-age=31536000, immutable'
REVALIDATE = 'no-cache'
# The game's colours for the browser's frame and the installed app's splash.
BACKGROUND = '#0d0b14'  # the palette's "ink", the page's own background
ICONS = [  # (name, size, maskable)
    ('icon-192.png', 192, False),
    ('icon-512.png', 512, False),
    ('icon-maskable-512.png', 512, True),
    ('apple-touch-icon.png', 180, True),  # iOS rounds its corners itself: full bleed
]


def fail(why):
    print(f'release-web.sh: {why}', file=sys.stderr)
    sys.exit(1)


def hashed(name, data):
    stem, ext = os.path.splitext(name)
    return f'assets/{stem}.{hashlib.sha256(data).hexdigest()[:12]}{ext}'


def main():
    p = argparse.ArgumentParser()
    for a in ('--site', '--web', '--icon-tool', '--content', '--version', '--out'):
        p.add_argument(a, required=True)
    args = p.parse_args()
    if not re.fullmatch(r'[0-9A-Za-z.+~-]+', args.version):
        fail(f'a version of letters, digits and . + ~ - only, not {args.version!r}')

    folder = os.path.join(args.out, 'web')
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, 'assets'))
    files = {}  # name in the release -> bytes

    # The icons, drawn from the game's art (kestrin_icons, as the desktop
    # package's: CONTENT OUT [--maskable] SIZE... writes kestrin[-maskable]-SIZE.png).
    icons = {}
    drawn = os.path.join(args.out, 'icons')
    os.makedirs(drawn, exist_ok=True)
    for name, size, maskable in ICONS:
        cmd = [args.icon_tool, args.content, drawn] + (['--maskable'] if maskable else []) + [str(size)]
        subprocess.run(cmd, check=True)
        made = os.path.join(drawn, f'kestrin-{"maskable-" if maskable else ""}{size}.png')
        with open(made, 'rb') as f:
            data = f.read()
        icons[name] = hashed(name, data)
        files[icons[name]] = data
    shutil.rmtree(drawn)

    def read(name):
        with open(os.path.join(args.site, name), 'rb') as f:
            return f.read()

    assets = {}
    for name in ('page.js', 'kestrin.js', 'kestrin.wasm', 'kestrin.data'):
        data = read(name)
        assets[name] = hashed(name, data)
        files[assets[name]] = data

    manifest = {
        'id': './',
        'name': 'Kestrin',
        'short_name': 'Kestrin',
        'description': 'A portrait arcade shooter: steer the craft, its gun and bombs fire on their own.',
        'lang': 'en',
        'categories': ['games'],
        'start_url': './',
        'scope': './',
        'display': 'fullscreen',
        'orientation': 'portrait',
        'background_color': BACKGROUND,
        'theme_color': BACKGROUND,
        'version': args.version,
        'icons': [
            {'src': icons['icon-192.png'], 'sizes': '192x192', 'type': 'image/png', 'purpose': 'any'},
            {'src': icons['icon-512.png'], 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'},
            {'src': icons['icon-maskable-512.png'], 'sizes': '512x512', 'type': 'image/png', 'purpose': 'maskable'},
        ],
    }
    files['manifest.webmanifest'] = (json.dumps(manifest, indent=2) + '\n').encode()

    # The page: its release block names the files (the page loads them with
    # a progress bar, knowing their sizes) and the worker.
    release = {
        'version': args.version,
        'files': {name: hashed_name for name, hashed_name in assets.items() if name != 'page.js'},
        'sizes': {name: len(files[hashed_name]) for name, hashed_name in assets.items() if name != 'page.js'},
        'worker': 'sw.js',
    }
    html = read('index.html').decode()
    block = re.compile(r'(<script id="release" type="application/json">).*?(</script>)', re.S)
    if not block.search(html) or 'src="page.js"' not in html or '<!-- release links -->' not in html:
        fail(f'{args.site}/index.html lacks its release block, page.js or the release links marker')
    html = block.sub(lambda m: m.group(1) + json.dumps(release) + m.group(2), html)
    html = html.replace('src="page.js"', f'src="{assets["page.js"]}"')
    html = html.replace('<!-- release links -->',
                        '<link rel="manifest" href="manifest.webmanifest">\n'
                        f'<link rel="icon" type="image/png" sizes="192x192" href="{icons["icon-192.png"]}">\n'
                        f'<link rel="apple-touch-icon" href="{icons["apple-touch-icon.png"]}">')
    files['index.html'] = html.encode()

    # The worker: this release's files, and a build id from their hashes.
    build = hashlib.sha256(''.join(sorted(files)).encode() + files['index.html']).hexdigest()[:12]
    worker = read_text(os.path.join(args.web, 'sw.js'))
    line = re.compile(r'^const RELEASE = .*;$', re.M)
    if not line.search(worker):
        fail(f'{args.web}/sw.js lacks its "const RELEASE = ...;" line')
    cached = ['index.html', 'manifest.webmanifest'] + sorted(n for n in files if n.startswith('assets/'))
    worker = line.sub(lambda m: 'const RELEASE = ' + json.dumps(
        {'version': args.version, 'build': build, 'files': cached}) + ';', worker)
    files['sw.js'] = worker.encode()

    for name, data in files.items():
        write(os.path.join(folder, name), data)
        if os.path.splitext(name)[1] in COMPRESSED:
            compress(os.path.join(folder, name), data)

    write(os.path.join(folder, '_headers'), headers_note(args.version, files).encode())

    # The folder's files at the top of the zip, index.html first among
    # them, as game portals and hosts that take a zip expect.
    archive = os.path.join(args.out, f'kestrin-web-{args.version}.zip')
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for root, _, names in sorted(os.walk(folder)):
            for n in sorted(names):
                full = os.path.join(root, n)
                rel = os.path.relpath(full, folder)
                info = zipfile.ZipInfo(rel, date_time=(2000, 1, 1, 0, 0, 0))
                info.external_attr = 0o644 << 16
                with open(full, 'rb') as f:
                    z.writestr(info, f.read(), zipfile.ZIP_STORED if n.endswith(('.br', '.gz', '.png'))
                               else zipfile.ZIP_DEFLATED)
    print(f'release-web.sh: Kestrin {args.version} for the web in {folder}/ and {archive}')


def read_text(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def compress(path, data):
    """FILE.gz and FILE.br beside FILE, each kept only when it is smaller."""
    gz = gzip.compress(data, compresslevel=9, mtime=0)
    if len(gz) < len(data):
        write(path + '.gz', gz)
    subprocess.run(['brotli', '--best', '--force', '--keep', '--no-copy-stat', '-o', path + '.br', path], check=True)
    os.chmod(path + '.br', 0o644)
    if os.path.getsize(path + '.br') >= len(data):
        os.remove(path + '.br')


def headers_note(version, files):
    lines = [
        f'# Kestrin {version} for the web: the headers a static host needs.',
        '# Netlify and Cloudflare Pages read this file as it is; on other hosts set the same.',
        '#',
        '# Files under /assets/ carry their content hash in their names: they may be',
        '# cached for a year. The page, the service worker and the manifest keep',
        '# their names from release to release: browsers must revalidate them.',
        '#',
        '# Precompressed copies lie beside the files: FILE.br (brotli) and FILE.gz',
        '# (gzip). When the request\'s Accept-Encoding allows br, send FILE.br with',
        '# "Content-Encoding: br"; else when it allows gzip, FILE.gz with',
        '# "Content-Encoding: gzip"; always with FILE\'s own Content-Type and',
        '# "Vary: Accept-Encoding" (nginx: brotli_static on; gzip_static on).',
        '# The page needs a secure origin (https, or localhost) to install and play offline.',
        '',
        '/',
        f'  Content-Type: {TYPES[".html"]}',
        f'  Cache-Control: {REVALIDATE}',
    ]
    for name in sorted(files):
        lines.append('/' + name)
        lines.append(f'  Content-Type: {TYPES[os.path.splitext(name)[1]]}')
        lines.append(f'  Cache-Control: {IMMUTABLE if name.startswith("assets/") else REVALIDATE}')
    return '\n'.join(lines) + '\n'


if __name__ == '__main__':
    main()
