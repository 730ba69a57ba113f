"""A host and a guest share a model through the relay, each in a window of its own."""
import subprocess

from harness import BIN, Profile, TestCase, main, screenshot, xdotool


def colour_at(velmo, point):
    """The colour on the screen where the window shows a point of the world, with that window in front."""
    xdotool("windowactivate", "--sync", velmo.main_window)
    x, y = velmo.pixel_of(point)
    return subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                          capture_output=True).stdout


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

    def share(self):
        """A host with a box, and a guest who joined by the link that the host copied."""
        _, address = self.relay()
        self.use(self.profile, address)
        host = self.start()
        self.first = host.add_box([0, 0, 0], [1, 1, 1])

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
        # The host closed the start dialog with Escape, and still handed on the whole link, not the bare id.
        guest.wait_for(lambda: "?session=" in (guest_profile.get("CollabURI") or ""), "the link that the guest used")
        return host, guest

    def test_a_guest_joins_by_the_copied_link_and_both_edit_one_model(self):
        host, guest = self.share()
        guest.add_box([5, 0, 0], [7, 2, 2])
        host.wait_for_volume(9)
        host.add_box([10, 0, 0], [11, 1, 1])
        guest.wait_for_volume(10)
        screenshot("collaboration-guest")

        # Each sees what the other selects, tinted in the other's colour, until it is let go.
        top = [0.5, 0.5, 1]
        plain = colour_at(guest, top)
        host.select(self.first)
        guest.wait_for(lambda: colour_at(guest, top) != plain, "the host's selection at the guest")
        screenshot("collaboration-host-selection-at-guest")
        host.call("Velmo.Selection.ClearSelections")
        guest.wait_for(lambda: colour_at(guest, top) == plain, "the host's selection to go")
        plain = colour_at(host, top)
        guest.select(self.first)
        host.wait_for(lambda: colour_at(host, top) != plain, "the guest's selection at the host")
        screenshot("collaboration-guest-selection-at-host")

        host.kill()
        guest.wait_for_volume(0)  # the session ended, and a guest is left with a new sketch


    def test_a_guests_selection_goes_with_the_guest(self):
        host, guest = self.share()
        top = [0.5, 0.5, 1]
        plain = colour_at(host, top)
        guest.select(self.first)
        host.wait_for(lambda: colour_at(host, top) != plain, "the guest's selection at the host")
        guest.send("Velmo.Commands.DoCommand", name="Collaboration: Start Session")  # that is, stop sharing
        guest.receive()
        guest.wait_for_volume(0)
        host.wait_for(lambda: colour_at(host, top) == plain, "the guest's selection to go")
        screenshot("collaboration-guest-gone")

        # The link that it joined by is kept when its window closes, for the next join.
        link = guest.profile.get("CollabURI")
        guest.window("Velmo .* - ")
        guest.key("alt+f", "e")
        self.assertEqual(guest.wait_for_exit(), 0)
        self.assertEqual(guest.profile.get("CollabURI"), link)


if __name__ == "__main__":
    main()
