#!/usr/bin/python3
"""A mail server on 127.0.0.1 for the mail tests, built on aiosmtpd.

It listens on a free port and writes that port to --port-file once it
accepts connections. Every accepted message is written to --out as
message_N.eml (the raw DATA bytes, after the dots are unstuffed) with
message_N.json beside it (envelope sender, recipients, the logged-on user).
Each transaction, accepted or not, adds a line to attempts.log there.

--answers: comma-separated reply codes, one per transaction in order, given
  at the end of DATA in place of 250 (a transaction past the list gets 250).
--always: one reply code for every transaction.
--drop-data N: the first N transactions lose their connection after two
  lines of the message have arrived.
--user/--password: authentication is required and only this account
  passes; AUTH LOGIN asks "Username:" and "Password:", as most servers do.
--plain: AUTH PLAIN is offered too (otherwise only AUTH LOGIN).
--own-prompts: AUTH LOGIN asks with aiosmtpd's own prompts instead.
The server ends by itself when the test that started it is gone, or after
--lifetime seconds.
"""

import argparse
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, args):
        self.out = args.out
        self.answers = [a for a in args.answers.split(",") if a] if args.answers else []
        self.always = args.always
        self.count = 0
        self.mechanism = None

    def note(self, text):
        with open(os.path.join(self.out, "attempts.log"), "a") as log:
            log.write(text + "\n")

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        code = None
        if self.always:
            code = self.always
        elif self.answers:
            code = self.answers.pop(0)
        if code is not None and code != "250":
            self.note("refused %s" % code)
            return "%s Not now" % code
        n = len([f for f in os.listdir(self.out) if f.endswith(".eml")])
        base = os.path.join(self.out, "message_%d" % n)
        with open(base + ".tmp", "wb") as raw:
            raw.write(envelope.original_content)
        user = None
        mechanism = None
        if session.auth_data is not None:
            user = session.auth_data.login.decode("utf-8", "replace")
            mechanism = self.mechanism
        with open(base + ".json", "w") as meta:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "mail_options": envelope.mail_options, "user": user,
                       "mechanism": mechanism}, meta)
        os.rename(base + ".tmp", base + ".eml")
        self.note("accepted")
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--answers", default="")
    parser.add_argument("--always", default="")
    parser.add_argument("--drop-data", type=int, default=0)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--own-prompts", action="store_true")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()
    handler = Handler(args)
    drops = {"left": args.drop_data}

    class TestSMTP(SMTP):
        if not args.own_prompts:
            AuthLoginUsernameChallenge = "Username:"
            AuthLoginPasswordChallenge = "Password:"

        async def smtp_DATA(self, arg):
            if drops["left"] > 0 and self.envelope.rcpt_tos:
                drops["left"] -= 1
                await self.push("354 End data with <CR><LF>.<CR><LF>")
                await self._reader.readuntil(b"\r\n")
                await self._reader.readuntil(b"\r\n")
                handler.note("dropped")
                self.transport.close()
                return
            await super().smtp_DATA(arg)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login == args.user.encode() and
              auth_data.password == args.password.encode())
        if ok:
            handler.mechanism = mechanism
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    def make_protocol():
        if args.user:
            return TestSMTP(handler, hostname="mail.test", auth_require_tls=False,
                            auth_required=True, authenticator=authenticator,
                            auth_exclude_mechanism=[] if args.plain else ["PLAIN"])
        return TestSMTP(handler, hostname="mail.test")

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(make_protocol, "127.0.0.1", 0)
        port = server.sockets[0].getsockname()[1]
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.rename(args.port_file + ".tmp", args.port_file)
        parent = os.getppid()
        waited = 0.0
        while os.getppid() == parent and waited < args.lifetime:
            await asyncio.sleep(0.2)
            waited += 0.2
        server.close()

    asyncio.run(serve())
    return 0


if __name__ == "__main__":
    sys.exit(main())
