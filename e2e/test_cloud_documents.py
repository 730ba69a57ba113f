"""A user signs in, saves a sketch to the cloud documents, finds it in the gallery and opens it again."""
import json
import os
import pathlib
import subprocess
import tempfile
import time

import devtools
from harness import BIN, ROOT, TestCase, main, screenshot, wait_for

SESSION = "data/Quorva/Velmo Plus/signin/Production.json"


class CloudDocuments(TestCase):
    def setUp(self):
        super().setUp()
        self.accounts = self.sign_in_provider()
        self.dav_root, self.dav = self.document_service()
        for folder in ["Studio", "Studio/House Project", "Studio/House Project/Plans", "previews"]:
            (self.dav_root / folder).mkdir()
            # Apache started by root serves as another user.
            (self.dav_root / folder).chmod(0o777)
        self.profile.set("Services/Accounts", self.accounts)
        self.profile.set("Services/AccountsKey", "velmo")
        self.profile.set("Services/CloudPlatform", self.dav)
        self.devtools_port = devtools.free_port()
        self.environment = {"QTWEBENGINE_REMOTE_DEBUGGING": str(self.devtools_port), "PATH": self.browser()}

    def sign_in_provider(self):
        process = subprocess.Popen([ROOT / "testing/oauth2/start", BIN / "oauth2-mock-server"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return f"http://127.0.0.1:{int(process.stdout.readline())}"

    def document_service(self):
        """Apache's WebDAV module, which takes any bearer token."""
        base = pathlib.Path(tempfile.mkdtemp(prefix="dav", dir="/tmp"))
        root = base / "root"
        root.mkdir()
        if os.geteuid() == 0:
            for path in (base, root):
                path.chmod(0o777)
        port = devtools.free_port()
        modules = "/usr/lib/apache2/modules"
        (base / "httpd.conf").write_text(
            f'ServerRoot "{base}"\nServerName 127.0.0.1\nListen 127.0.0.1:{port}\n'
            f"LoadModule mpm_prefork_module {modules}/mod_mpm_prefork.so\n"
            f"LoadModule authz_core_module {modules}/mod_authz_core.so\n"
            f"LoadModule dav_module {modules}/mod_dav.so\nLoadModule dav_fs_module {modules}/mod_dav_fs.so\n"
            + ("User nobody\nGroup nogroup\n" if os.geteuid() == 0 else "")
            + f'PidFile "{base}/httpd.pid"\nErrorLog "{base}/error.log"\nDavLockDB "{base}/DavLock"\n'
            f'DocumentRoot "{root}"\n<Directory "{root}">\n  Dav On\n'
            '  Require expr "%{HTTP:Authorization} =~ /^Bearer ./"\n</Directory>\n')
        process = subprocess.Popen(["/usr/sbin/apache2", "-X", "-f", base / "httpd.conf"])
        self.addCleanup(process.wait)
        self.addCleanup(process.terminate)

        def answers():
            try:
                return subprocess.run(["curl", "-s", "-o", "/dev/null", f"http://127.0.0.1:{port}/"]).returncode == 0
            except OSError:
                return False
        wait_for(answers, "the document service")
        return root, f"http://127.0.0.1:{port}"

    def browser(self):
        """A web browser that lets the provider's sign-in page through at once."""
        folder = pathlib.Path(tempfile.mkdtemp(prefix="browser"))
        opener = folder / "xdg-open"
        opener.write_text('#!/bin/sh\nexec curl -s -o /dev/null -L "$1"\n')
        opener.chmod(0o755)
        return f"{folder}:{os.environ['PATH']}"

    def session(self):
        path = self.profile.home / SESSION
        return json.loads(path.read_text()) if path.exists() else None

    def gallery(self, page_name):
        page = devtools.find_page(self.devtools_port, page_name)
        self.addCleanup(page.close)
        return page

    @staticmethod
    def wait_in(page, condition, what):
        wait_for(lambda: page.evaluate(f"!!({condition})"), what)

    @classmethod
    def click(cls, page, selector, text):
        """Clicks the element of the selector with the text, once the page shows it."""
        found = (f"Array.from(document.querySelectorAll({json.dumps(selector)}))"
                 f".find(e => e.textContent === {json.dumps(text)})")
        cls.wait_in(page, found, f"{selector} {text}")
        page.evaluate(f"{found}.click()")

    @classmethod
    def open_folder(cls, page, project, folder):
        cls.wait_in(page, "document.querySelector('.velmo__picker_button:not(:disabled)')", "the projects")
        page.evaluate("document.querySelector('.velmo__picker_button').click()")
        cls.click(page, ".velmo__picker_project span", project)
        cls.click(page, ".velmo__tile_name", folder)
        cls.wait_in(page, f"Array.from(document.querySelectorAll('.velmo__tab')).some(t => t.textContent === "
                          f"{json.dumps(folder)}) && !document.querySelector('.velmo__visible')", f"the folder {folder}")

    def test_a_sketch_goes_to_the_cloud_and_comes_back(self):
        velmo = self.start(**self.environment)
        velmo.add_box([0, 0, 0], [10, 10, 10])
        velmo.send("Velmo.Commands.DoCommand", name="File: Save As to Quorva Docs...")
        velmo.window("Sign In")
        velmo.key("Return")
        wait_for(self.session, "the session")

        page = self.gallery("galleryDialog")
        self.open_folder(page, "House Project", "Plans")
        page.evaluate("(() => { const field = document.querySelector('.velmo__file_name'); field.value = 'House';"
                      "field.dispatchEvent(new Event('input')); })()")
        self.wait_in(page, "!document.querySelector('.velmo__save').disabled", "a name that may be saved")
        screenshot("cloud-save-gallery")
        # The page goes with its dialog, so the click comes after the answer.
        page.evaluate("setTimeout(() => document.querySelector('.velmo__save').click(), 0)")
        velmo.receive()
        saved = self.dav_root / "Studio/House Project/Plans/House.vmd"
        wait_for(saved.exists, "the saved sketch")
        wait_for(lambda: list((self.dav_root / "previews").rglob("*.png")), "its picture")
        velmo.wait_for(lambda: "House Project/House.vmd" in velmo.title() and "*" not in velmo.title(),
                       "the cloud document's title")
        first = saved.read_bytes()
        # Closing after a cloud save leaves no page to call.
        velmo.window("Velmo")
        velmo.key("alt+F4")
        self.assertEqual(velmo.wait_for_exit(), 0)
        self.assertNotIn("ReferenceError", velmo.log())
        # Open dialogs do not start in the temporary copy of a cloud document.
        self.assertNotIn(str(self.profile.home / "tmp"), self.profile.get("CurrModelDir") or "")

        # Still signed in after a restart, whose expired token is renewed without a word.
        session = self.session()
        session["expiry"] = int(time.time()) - 60
        (self.profile.home / SESSION).write_text(json.dumps(session))
        self.profile.set("selectedContentLibraryIndex", 1)  # the cloud documents
        velmo = self.start(**self.environment)
        velmo.send("Velmo.Commands.DoCommand", name="File: Open from Quorva Docs...")
        page = self.gallery("galleryDialog")
        self.open_folder(page, "House Project", "Plans")
        self.wait_in(page, "Array.from(document.querySelectorAll('.velmo__tile_image')).some(i => i.naturalWidth > 0)",
                     "the sketch's picture")
        screenshot("cloud-open-gallery")
        self.assertNotEqual(self.session()["accessToken"], session["accessToken"])
        self.assertGreater(self.session()["expiry"], time.time())
        page.evaluate("setTimeout(() => Array.from(document.querySelectorAll('.velmo__tile_name'))"
                      ".find(e => e.textContent === 'House.vmd').click(), 0)")
        velmo.receive()
        velmo.wait_for(lambda: "House Project/House.vmd" in velmo.title(), "the opened cloud document")
        self.assertEqual(len(velmo.objects(1)), 1)

        # An update goes to the same file.
        velmo.add_box([20, 0, 0], [30, 10, 10])
        velmo.wait_for(lambda: "*" in velmo.title(), "the change")
        velmo.command("File: Save to Quorva Docs...")
        velmo.wait_for(lambda: saved.read_bytes() != first and "*" not in velmo.title(), "the saved update")

        # The Content Library places the cloud file in the sketch.
        library = self.gallery("depotraContentLibrary")
        self.open_folder(library, "House Project", "Plans")
        screenshot("cloud-content-library")
        self.click(library, ".velmo__tile_name", "House.vmd")
        velmo.wait_for(lambda: velmo.objects(24), "the placed sketch")  # an instance of a group


if __name__ == "__main__":
    main()
