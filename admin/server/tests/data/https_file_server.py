#!/usr/bin/env python3
"""A loopback HTTPS server for the installer download tests.

Usage: https_file_server.py CERT KEY ROOT PORT_FILE

Serves the files under ROOT on 127.0.0.1 at a port the system chooses, which
it writes to PORT_FILE once it listens; a missing file gets 404. Runs until
SIGTERM.
"""
import functools
import http.server
import os
import signal
import ssl
import sys


def main():
    cert, key, root, port_file = sys.argv[1:5]
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    temporary = port_file + ".tmp"
    with open(temporary, "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(temporary, port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
