"""The Sun + Shadows popup in the real window: what the user types into its time and date."""
import harness


class SunPopup(harness.TestCase):
    def press(self, velmo, text):
        x, y, width, height = velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text=text), text)
        velmo.click(x + width / 2, y + height / 2)

    def when(self, velmo):
        return velmo.call("Velmo.SunAndLocation.GetLocationDateTime")

    def test_typed_times_and_dates_are_taken(self):
        velmo = self.start()
        velmo.call("Velmo.SunAndLocation.SetTimeOfDay", hours=14)
        self.press(velmo, "Sun + Shadows")
        # The time field is the first control under its label, left of the slider.
        label = velmo.wait_for(lambda: velmo.call("Velmo.Testing.GetWidgetRectangle", text="TimeLabel"), "the label")
        slider = velmo.call("Velmo.Testing.GetWidgetRectangle", text="TimeSlider")
        time_field = (label[0] + 6, slider[1] + slider[3] / 2)

        # Into the minutes, where the caret stands between their digits.
        velmo.click(*time_field)
        velmo.key("Home", "Right", "Right", "Right", "Right")
        velmo.type("05")
        velmo.wait_for(lambda: abs(self.when(velmo)["timeOfDay"] - (14 + 5 / 60)) < 1e-6, "14:05")

        velmo.click(*time_field)
        velmo.key("ctrl+a")
        velmo.type("12:00:00")
        velmo.wait_for(lambda: abs(self.when(velmo)["timeOfDay"] - 12) < 1e-6, "noon")

        date = velmo.call("Velmo.Testing.GetWidgetRectangle", text="SunAndShadowsDate")
        velmo.click(date[0] + 6, date[1] + date[3] / 2)
        velmo.key("Home", "Right", "Right", "Right", "Right")
        velmo.type("Dec")
        velmo.wait_for(lambda: self.when(velmo)["month"] == 12, "December")
        harness.screenshot("sun_popup_typed")


if __name__ == "__main__":
    harness.main()
