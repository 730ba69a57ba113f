"""A host and a guest share a model through the relay, each in a window of its own."""
import subprocess

from harness import BIN, Profile, TestCase, main, screenshot


class Collaboration(TestCase):
    def relay(self):
        process = subprocess.Popen([BIN / "velmo-relay", "--port", "0"], stdout=subprocess.PIPE, text=True)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        address = f"http://127.0.0.1:{process.stdout.readline().split()[-1]}"
        return process, address

    @staticmethod
    def use(profile, address):
        profile.set("Services/Collaboration", address)
        profile.set("Services/CollaborationWebApp", address)

    def test_a_guest_joins_by_the_copied_link_and_both_edit_one_model(self):
        _, address = self.relay()
        self.use(self.profile, address)
        host = self.start()
        host.add_box([0, 0, 0], [1, 1, 1])

        host.send("Velmo.Commands.DoCommand", name="Collaboration: Start Session")
        host.window("Start Sharing Session")
        host.key("Return")  # Start Session
        host.key("Escape")
        host.receive()  # the start has been answered by now
        host.send("Velmo.Commands.DoCommand", name="Collaboration: Invite to Session")
        host.window("Invite to Collaboration")
        screenshot("collaboration-invite")
        host.key("Return")  # OK + Copy to Clipboard
        host.receive()

        guest_profile = Profile()
        self.use(guest_profile, address)
        guest = self.start(profile=guest_profile)
        guest.send("Velmo.Commands.DoCommand", name="Collaboration: Join Session")
        guest.window("Join Session")
        guest.key("ctrl+a", "ctrl+v", "Return")
        guest.receive()
        guest.wait_for_volume(1)

        guest.add_box([5, 0, 0], [7, 2, 2])
        host.wait_for_volume(9)
        host.add_box([10, 0, 0], [11, 1, 1])
        guest.wait_for_volume(10)
        screenshot("collaboration-guest")

        host.kill()
        guest.wait_for_volume(0)  # the session ended, and a guest is left with a new sketch


if __name__ == "__main__":
    main()
