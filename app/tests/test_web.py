"""Fetching documents over http and from files."""

from __future__ import annotations

import os
import subprocess
import sys
import time
from unittest import mock

import app
from app import web
from app.tests.http_server import Exchange, HttpServer
from app.tests.support import HomeTestCase

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(app.__file__)))


class FetchTestCase(HomeTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.server = HttpServer()
        self.addCleanup(self.server.stop)

    def refused(self, address: str, seconds: float = 10, limit: int = 1_000_000) -> str:
        with self.assertRaises(web.FetchError) as raised:
            web.fetch(address, seconds, limit)
        return str(raised.exception)

    def fetch(self, address: str) -> bytes:
        return web.fetch(address, 10, 1_000_000)


class FetchHttpTest(FetchTestCase):
    def test_a_document_arrives_byte_for_byte(self) -> None:
        body = bytes(range(256)) * 1000
        self.assertEqual(self.fetch(self.server.serve("/d", body)), body)

    def test_a_chunked_answer_and_one_that_ends_with_the_connection_arrive_whole(self) -> None:
        def chunked(exchange: Exchange) -> None:
            exchange.protocol_version = "HTTP/1.1"
            exchange.begin({"Transfer-Encoding": "chunked"})
            exchange.wfile.write(b"3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")

        def unsized(exchange: Exchange) -> None:
            exchange.begin()
            exchange.wfile.write(b"abcde")

        self.server.answers.update({"/chunked": chunked, "/unsized": unsized})
        for path in ("/chunked", "/unsized"):
            self.assertEqual(self.fetch(self.server.address + path), b"abcde")

    def test_blanks_and_foreign_letters_in_the_address_are_escaped(self) -> None:
        self.server.serve("/a%20%E4%BD%A0?q=%2F", b"found")
        self.assertEqual(self.fetch(self.server.address + "/a 你?q=%2F"), b"found")

    def test_a_document_of_exactly_the_limit_arrives_and_one_byte_more_is_refused(self) -> None:
        address = self.server.serve("/d", b"x" * 2_000_000)
        self.assertEqual(len(web.fetch(address, 10, 2_000_000)), 2_000_000)
        self.assertEqual(self.refused(address, limit=1_999_999), "it is larger than 1 MB")

    def test_an_endless_document_is_refused_at_the_limit(self) -> None:
        def endless(exchange: Exchange) -> None:
            exchange.begin()
            while True:
                exchange.wfile.write(b"x" * 65536)

        self.server.answers["/endless"] = endless
        self.assertEqual(self.refused(self.server.address + "/endless"), "it is larger than 1 MB")

    def test_a_status_that_is_no_success_is_told(self) -> None:
        for status in (304, 401, 404, 500):
            self.assertIn(f"HTTP {status}", self.refused(self.server.serve("/d", b"{}", status)))

    def test_nobody_listening_is_told(self) -> None:
        self.assertEqual(self.refused("http://127.0.0.1:9/"), "Connection refused")

    def test_an_unknown_host_is_told(self) -> None:
        self.assertTrue(self.refused("http://no-such-host.invalid/"))

    def test_a_server_that_never_answers_is_given_up(self) -> None:
        self.server.answers["/slow"] = Exchange.wait_for_the_end
        started = time.monotonic()
        self.assertIn("did not arrive within 0.2 seconds", self.refused(self.server.address + "/slow", 0.2))
        self.assertLess(time.monotonic() - started, 5)
        self.assertTrue(self.server.ended.wait(5), "somebody still listens to the server")

    def test_a_server_that_trickles_is_given_up(self) -> None:
        def trickle(exchange: Exchange) -> None:
            exchange.begin()
            try:
                while not exchange.server.closing.wait(0.01):
                    exchange.wfile.write(b"x")
            finally:
                exchange.server.ended.set()

        self.server.answers["/trickle"] = trickle
        started = time.monotonic()
        self.assertIn("did not arrive", self.refused(self.server.address + "/trickle", 0.2))
        self.assertLess(time.monotonic() - started, 5)
        self.assertTrue(self.server.ended.wait(5), "somebody still listens to the server")

    def test_a_server_that_trickles_keeps_no_process_from_its_end(self) -> None:
        def trickle(exchange: Exchange) -> None:
            exchange.wfile.write(b"HTTP/1.1 200 OK\r\nX-Endless: ")
            while not exchange.server.closing.wait(0.01):
                exchange.wfile.write(b"x")

        self.server.answers["/trickle"] = trickle
        script = "import sys; from app import web; web.fetch(sys.argv[1], 0.2, 10)"
        address = self.server.address + "/trickle"
        done = subprocess.run([sys.executable, "-c", script, address], cwd=PROJECT, stderr=subprocess.PIPE, timeout=10)
        self.assertIn(b"FetchError: it did not arrive", done.stderr)

    def test_a_document_that_breaks_off_is_refused(self) -> None:
        def short(exchange: Exchange) -> None:
            exchange.begin({"Content-Length": "100"})
            exchange.wfile.write(b"half")

        def short_chunk(exchange: Exchange) -> None:
            exchange.begin({"Transfer-Encoding": "chunked"})
            exchange.wfile.write(b"ff\r\nhalf")

        def no_last_chunk(exchange: Exchange) -> None:
            exchange.begin({"Transfer-Encoding": "chunked"})
            exchange.wfile.write(b"4\r\nhalf\r\n")

        def reset(exchange: Exchange) -> None:
            exchange.begin({"Content-Length": "100"})
            exchange.wfile.write(b"half")
            exchange.reset()

        Exchange.protocol_version = "HTTP/1.1"
        self.addCleanup(setattr, Exchange, "protocol_version", "HTTP/1.0")
        for answer in (short, short_chunk, no_last_chunk, reset):
            with self.subTest(answer.__name__):
                self.server.answers["/d"] = answer
                self.assertRegex(self.refused(self.server.address + "/d"), "broke off|Connection reset")

    def test_a_server_that_closes_at_once_or_speaks_something_else_is_told(self) -> None:
        def garbage(exchange: Exchange) -> None:
            exchange.wfile.write(b"SSH-2.0-x\r\n\r\n")

        self.server.answers["/closes"] = lambda exchange: None
        self.server.answers["/garbage"] = garbage
        self.assertIn("does not speak HTTP", self.refused(self.server.address + "/garbage"))
        self.assertIn("closed connection", self.refused(self.server.address + "/closes"))
        self.assertIn("SSL", self.refused(self.server.address.replace("http:", "https:")))

    def test_addresses_that_are_none_are_refused(self) -> None:
        for address in ("", "catalogue.json", "ftp://host/x", "data:,x", "http://", "http:///x", "http://[::1/x"):
            with self.subTest(address):
                self.assertIn("address", self.refused(address))
        for address in ("http://host:port/", "http://a..b/", "http://h\x00st/"):
            with self.subTest(address.encode()):
                self.assertEqual(self.refused(address), "it is not a valid address")

    def test_a_user_name_or_password_in_an_address_is_refused_before_anybody_is_asked(self) -> None:
        resolver = mock.patch("socket.getaddrinfo", side_effect=AssertionError("a name was looked up"))
        redirect = self.server.serve("/from", b"", 302, {"Location": "http://me:secret@catalogue.invalid/"})
        for user in ("me:secret", "me", ":secret", "me:sec/ret", "a@b"):
            with resolver, self.subTest(user):
                message = self.refused(f"http://{user.replace('/', '%2F')}@catalogue.invalid/d")
                self.assertEqual(message, "the address may not hold a user name or a password")
        self.assertEqual(self.refused(redirect), "the address may not hold a user name or a password")


class RedirectTest(FetchTestCase):
    def make_certificate(self) -> str:
        """Write a certificate of this machine and its key into one file. Returns its path."""
        path = self.path("certificate")
        subject = ["-subj", "/CN=test", "-addext", "subjectAltName=IP:127.0.0.1"]
        key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", path]
        made = subprocess.run(["openssl", "req", "-x509", *key, *subject], capture_output=True, check=True)
        with open(path, "ab") as file:
            file.write(made.stdout)
        return path

    def redirect(self, target: str, status: int = 302) -> str:
        return self.server.serve("/from", b"", status, {"Location": target})

    def test_redirects_of_the_same_scheme_are_followed(self) -> None:
        self.server.serve("/to", b"there")
        for status in (301, 302, 303, 307, 308):
            for target in ("/to", "to", self.server.address + "/to"):
                with self.subTest(status=status, target=target):
                    self.assertEqual(self.fetch(self.redirect(target, status)), b"there")

    def test_a_redirect_to_another_scheme_is_refused(self) -> None:
        secret = self.make_file("secret", "secret")
        for target in (f"file://{secret}", "ftp://127.0.0.1/x", "data:,x"):
            with self.subTest(target):
                self.assertIn("redirects to another kind of address", self.refused(self.redirect(target)))

    def test_a_redirect_from_http_to_https_is_followed_and_never_the_other_way(self) -> None:
        self.set_environment(SSL_CERT_FILE=self.make_certificate())
        with HttpServer(self.path("certificate")) as safe:
            self.assertEqual(self.fetch(self.redirect(safe.serve("/d", b"safe"))), b"safe")
            unsafe = safe.serve("/back", b"", 302, {"Location": self.server.serve("/d", b"unsafe")})
            for address in (unsafe, self.redirect(unsafe)):
                self.assertIn("redirects to another kind of address", self.refused(address))
        self.assertNotIn("/d", [path for _, path, _ in self.server.requests])

    def test_a_circle_is_left(self) -> None:
        self.assertEqual(self.refused(self.redirect("/from")), "the server redirects without end")
        self.assertEqual(len(self.server.requests), 10)

    def test_a_redirect_to_nowhere_is_told_by_its_status(self) -> None:
        self.assertIn("HTTP 302", self.refused(self.server.serve("/from", b"", 302)))


class ProxyTest(FetchTestCase):
    def test_a_proxy_is_used_but_never_for_this_machine(self) -> None:
        address = self.server.serve("/d", b"direct")
        with HttpServer() as proxy:
            proxy.serve("http://catalogue.invalid/d", b"through the proxy")
            self.set_environment(http_proxy=proxy.address)
            self.assertEqual(self.fetch("http://catalogue.invalid/d"), b"through the proxy")
            self.assertEqual(self.fetch(address), b"direct")
            self.assertEqual(self.fetch(address.replace("127.0.0.1", "localhost")), b"direct")
            self.assertEqual(len(proxy.requests), 1)

    def test_what_counts_as_this_machine(self) -> None:
        here = ("localhost", "LOCALHOST", "x.localhost", "127.0.0.1", "127.9.9.9", "::1", "[::1]")
        elsewhere = ("", "localhost.example", "128.0.0.1", "10.0.0.1", "::2", "example.org")
        self.assertEqual({host: web.is_loopback(host) for host in here}, dict.fromkeys(here, True))
        self.assertEqual({host: web.is_loopback(host) for host in elsewhere}, dict.fromkeys(elsewhere, False))


class FetchFileTest(FetchTestCase):
    def test_a_file_is_read(self) -> None:
        path = self.make_file("a 你.json", "[]")
        for address in (f"file://{path}", f"file://localhost{path}", "file://" + path.replace(" ", "%20")):
            self.assertEqual(self.fetch(address), b"[]")

    def test_what_is_no_readable_file_is_told(self) -> None:
        os.mkfifo(self.path("pipe"))
        cases = {
            f"file://{self.path('missing')}": "there is no such file",
            f"file://{self.home}": "regular file|directory",
            f"file://{self.path('pipe')}": "regular file",
            "file:///dev/zero": "regular file",
            "file://server/share": "another machine",
            "file:///a%00b": "not a valid address",
        }
        for address, message in cases.items():
            with self.subTest(address):
                self.assertRegex(self.refused(address), message)

    def test_a_file_past_the_limit_is_refused(self) -> None:
        path = self.make_file("big", "x" * 2_000_001)
        self.assertEqual(self.refused(f"file://{path}", limit=2_000_000), "it is larger than 2 MB")
        self.assertEqual(len(web.fetch(f"file://{path}", 10, 2_000_001)), 2_000_001)


class ShownTest(HomeTestCase):
    def test_secrets_are_left_out(self) -> None:
        shown = "https://host:8/p/a"
        for address in (shown, "https://me:pass@host:8/p/a?token=1#x", "https://p@ss@host:8/p/a#token"):
            self.assertEqual(web.shown(address), shown)
        for address in ("http://[me:secret@broken", "http:me:secret@broken", "http:/me:secret@broken", "me:secret@broken"):
            self.assertRegex(web.shown(address), "^(http:/{0,2})?broken$")
        self.assertEqual(web.shown("broken/p@1?token"), "broken/p@1")
