/*
 * Drives the sun flyout, the solar analysis with its legend, and the location dialog through their
 * own child widgets, found by type, text or object name. What they did is then read back from
 * state that the whole program shares: shadows, analysis mode, project address, images and balloon
 * texts. The map page and the analysis answer later, so their results are polled through WaitFor.
 * Because the state is shared, a test sets the address, selection or shadows that it depends on
 * before it opens a panel.
 */
#include "core/app/AppMessages.h"
#include "core/app/Application.h"
#include "core/images/ImageManager.h"
#include "core/selection/Selection.h"
#include "core/solar/SolarAnalysis.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "gryph/Module.h"
#include "testing/WindowFixture.h"
#include "ui/app/Language.h"
#include "ui/view/sun/QtSolarAnalysis.h"
#include "ui/view/sun/QtSolarAnalysisLegend.h"
#include "ui/view/sun/SunAndShadowsWidget.h"
#include "ui/view/sun/module/LocationDialog.h"

#include <QStatusBar>
#include <QTest>
#include <QWebEngineView>

using namespace Velmo;
using namespace Velmo::SunAndLocation;
using testing::HasSubstr;

namespace {

using SunPanels = WindowFixture;

/// Clicks the button that the user sees, not one of a panel that is hidden and waits to be deleted.
void Press(QWidget& parent, const QString& text) {
    // isVisibleTo asks whether the button would show if the parent did, so this also works in a
    // window that was never shown.
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == text && button->isVisibleTo(&parent))
            return button->click();
    ADD_FAILURE() << "No button " << text.toStdString();
}

/// The legend's colour bar with its values.
QImage ScalePicture(const QtSolarAnalysisLegend& legend) {
    // A label that carries text has a null pixmap pointer, so both the pointer and the picture
    // behind it are tested.
    for (const QLabel* label : legend.findChildren<QLabel*>())
        if (label->pixmap() && !label->pixmap()->isNull())
            return label->pixmap()->toImage();
    ADD_FAILURE() << "The legend shows no picture";
    return {};
}

/// Runs a script on the dialog's map and waits for its result, as text.
QString Evaluate(LocationDialog& dialog, const QString& script) {
    // The callback owns a share of the result, so an answer that comes after the wait has given up
    // still has somewhere to go. The optional tells "no answer yet" from an answer that is
    // undefined.
    const auto result = std::make_shared<std::optional<QVariant>>();
    dialog.findChild<QWebEngineView*>()->page()->runJavaScript(script,
                                                               [result](const QVariant& value) { *result = value; });
    // An empty text stands for a timeout as well as for an undefined value, so callers that need a
    // value poll until it is the right one.
    return WaitFor([&] { return result->has_value(); }) ? (*result)->toString() : QString();
}

// The time, the day slider and the date field are three views of one moment, and the test changes
// one to read another.
TEST_F(SunPanels, TheFlyoutKeepsEveryTypedMinuteAndKnowsLeapYears) {
    SunAndShadowsWidget flyout(window.get());
    auto* time = flyout.findChild<QTimeEdit*>();
    // All 1440 minutes are tried, since an hour kept as a fraction can come back a minute short
    // for some of them and not for others.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const QTime typed(minute / 60, minute % 60);
        time->setTime(typed);
        ASSERT_EQ(time->time(), typed);
    }
    // 14.999 hours is 14:59 and 56 seconds. The field has to cut the seconds off, as rounding
    // would show 15:00.
    SetTimeOfDay(14.999, true, true);
    EXPECT_EQ(time->time(), QTime(14, 59));

    auto* days = flyout.findChild<QSlider*>();
    // The slider counts days from the start of the year, so its maximum is the year's length. 2100
    // divides by 100 but not by 400 and has no 29 February.
    for (const auto& [year, length] : {std::pair{2023, 365}, {2024, 366}, {2100, 365}}) {
        flyout.findChild<QDateEdit*>()->setDate({year, 1, 1});
        EXPECT_EQ(days->maximum(), length);
    }
    // The year is still 2100 from the loop. Its first five months have 151 days, so day 172 is 21
    // June; in a leap year it would be the 20th.
    days->setValue(172);
    EXPECT_EQ(flyout.findChild<QDateEdit*>()->date(), QDate(2100, 6, 21));
}

TEST_F(SunPanels, SolarAnalysisRunsOnSampleWeatherAndGivesTheWindowBack) {
    Selection::SetSelections({{{Model::GetHistoryID(), AddBox()}}});
    // Shadows start switched on, so that both the switching off on entry and the return at the end
    // can be seen.
    VisualStyles::SetShadowsVisible(true);
    SunAndShadowsWidget flyout(window.get());
    // The expected question is registered before the call that asks it. No address is set yet,
    // which is what brings the question up.
    ExpectQuestion("requires a location", "Cancel");
    flyout.StartSolarAnalysis();

    SetProjectAddress("Boulder");
    flyout.StartSolarAnalysis();
    ASSERT_TRUE(WaitFor(Analysis::Solar::IsInSolarAnalysisMode));
    EXPECT_THAT(BalloonTexts(), HasSubstr("Sample weather data will be used"));
    EXPECT_FALSE(VisualStyles::GetShadowsVisible());

    Press(*window, "Analyze");
    // The analysis really runs here, hence the long limit. The legend does not exist until there
    // is a result to explain.
    ASSERT_TRUE(WaitFor([&] { return window->findChild<QtSolarAnalysisLegend*>(); }, std::chrono::minutes(5)));
    EXPECT_THAT(window->findChild<QLabel*>("SolarAnalysisHelpText")->text().toStdString(), HasSubstr("Hover"));
    // The status bar says the same once the notification has gone, and no longer speaks of the tool before.
    window->statusBar()->clearMessage();
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
              window->findChild<QLabel*>("SolarAnalysisHelpText")->text().toStdString());

    window->findChild<QPushButton*>("SolarAnalysisFinishButton")->click();
    EXPECT_TRUE(VisualStyles::GetShadowsVisible());
    // Finishing hides the legend and does not delete it, so findChild still returns it. A later
    // analysis has to count with this old legend.
    EXPECT_TRUE(window->findChild<QtSolarAnalysisLegend*>()->isHidden());
    EXPECT_TRUE(window->findChild<QDockWidget*>()->isEnabled());
}

// The legend survives from one analysis to the next, so panels opened in between could end up
// above it in the window's stacking order.
TEST_F(SunPanels, TheLegendStaysInFrontOfPanelsOpenedSinceTheLastAnalysis) {
    Selection::SetSelections({{{Model::GetHistoryID(), AddBox()}}});
    SetProjectAddress("Boulder");
    // The legend is judged by isVisible below, which stays false as long as the window itself is
    // not shown.
    window->show();
    // Waiting for the legend to exist would be enough the first time only. At the second run the
    // hidden one is still there, so it must be visible too.
    const auto analyse = [&] {
        Analysis::Solar::EnterAnalysisMode();
        Press(*window, "Analyze");
        return WaitFor(
            [&] {
                auto* legend = window->findChild<QtSolarAnalysisLegend*>();
                return legend && legend->isVisible();
            },
            std::chrono::minutes(5));
    };
    ASSERT_TRUE(analyse());
    Analysis::Solar::ExitAnalysisMode();
    // Toggling turns closed docks into open ones and the other way round, so whichever were closed
    // now come up after the legend was made.
    for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
        const bool shown = dock->isVisible();
        dock->toggleViewAction()->trigger();
        ASSERT_TRUE(WaitFor([&] { return dock->isVisible() != shown; })) << dock->objectName().toStdString();
    }
    ASSERT_TRUE(analyse());
    auto* legend = window->findChild<QtSolarAnalysisLegend*>();
    // childAt wants window coordinates and gives the topmost child there. That may be a label
    // inside the legend, which counts as the legend, or null if nothing lies there.
    const QPoint middle = legend->mapTo(window.get(), legend->rect().center());
    QWidget* shown = window->childAt(middle);
    EXPECT_TRUE(shown == legend || legend->isAncestorOf(shown))
        << "covered by " << (shown ? shown->metaObject()->className() : "nothing") << " "
        << (shown ? shown->objectName().toStdString() : "");

    // An edit drops the result, and the same selection may be analysed again. The legend's scale goes with the
    // colours: at the next tick it is what a legend made now shows.
    auto* analyze = window->findChild<QPushButton*>("PrimaryActionButton");
    // The result is still good for this selection, so there is nothing to analyse until the model
    // changes.
    EXPECT_FALSE(analyze->isEnabled());
    const QImage analysed = ScalePicture(*legend);
    AddBox();
    EXPECT_TRUE(analyze->isEnabled());
    // The legend repaints at the tick and not at the edit itself, so the comparison needs one in
    // between.
    HandleTimerTick(0);
    EXPECT_NE(ScalePicture(*legend), analysed);
    // A legend made at this moment serves as the reference, which spares the test a stored
    // picture.
    EXPECT_EQ(ScalePicture(*legend), ScalePicture(QtSolarAnalysisLegend(window.get())));
    Analysis::Solar::ExitAnalysisMode();
}

TEST_F(SunPanels, TheSolarPanelSetsTheMonthOnReleaseMovesTheBarByHundredthsAndGivesShadowsBack) {
    // Both starting states matter: a panel that simply switched shadows on when dismissed would
    // pass with true and fail with false.
    for (const bool shadows : {true, false}) {
        VisualStyles::SetShadowsVisible(shadows);
        auto* panel = new QtSolarAnalysis(window.get(), {10, 10});
        EXPECT_FALSE(VisualStyles::GetShadowsVisible());
        panel->Dismiss();
        EXPECT_EQ(VisualStyles::GetShadowsVisible(), shadows);
    }

    // The month counts only with this method; choosing the other one further down hides the slider
    // and its label. Months count from 0, so the drag from 0 to 5 ends in June.
    Analysis::Solar::SetMethod(true);
    Analysis::Solar::SetPeakMonth(0);
    QtSolarAnalysis panel(window.get(), {10, 10});
    auto* slider = panel.findChild<QSlider*>();
    // A slider that is held down still reports its values, which move the label, while the
    // analysis setting waits for the release.
    slider->setSliderDown(true);
    for (int step = 1; step <= 5; ++step)
        slider->setValue(step);
    const QList<QLabel*> labels = panel.findChildren<QLabel*>();
    // The label is looked up by the text it should have by now, and the pointer is kept to check
    // later that it gets hidden with the slider.
    const auto month = std::ranges::find(labels, "Jun", &QLabel::text);
    ASSERT_NE(month, labels.end()) << "the month follows the drag";
    EXPECT_EQ(Analysis::Solar::GetPeakMonth(), 0) << "not while dragged";
    slider->setSliderDown(false);
    EXPECT_EQ(Analysis::Solar::GetPeakMonth(), 5);

    panel.findChild<QComboBox*>()->setCurrentIndex(1);
    EXPECT_FALSE(Analysis::Solar::GetMethod());
    EXPECT_TRUE(slider->isHidden() && (*month)->isHidden());

    auto* bar = panel.findChild<QProgressBar*>("AnalysisProgressBar");
    kPresentProgressUI.Broadcast({});
    std::vector<int> shown;
    // The bar is read after a tick for each update. 0.01F is a hair less than a hundredth and
    // leaves it at 0, 0.015F brings it to 1, 0.02F leaves it there, and 0.5F gives 50.
    for (const float progress : {0.005F, 0.01F, 0.015F, 0.02F, 0.5F}) {
        kPostProgressUpdate.Broadcast(progress);
        HandleTimerTick(0);
        shown.push_back(bar->value());
    }
    EXPECT_EQ(shown, (std::vector{0, 0, 1, 1, 50}));
    EXPECT_TRUE(bar->isHidden()) << "a run shorter than three seconds shows no bar";
    // The value goes back to 0 so that the next run does not begin where this one stopped.
    kDismissProgressUI.Broadcast();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SunPanels, TheBundledMapTakesCoordinatesAndFramesASiteAcrossTheDateLine) {
    // An apostrophe, a backslash and double quotes would each end or bend a script string if the
    // address were pasted into one unescaped. The search box must hold the very same characters.
    SetProjectAddress("O'Brien \\ \"Street\"");
    LocationDialog dialog(window.get(), {});
    dialog.show();
    // The page loads in its own time. Until the box exists the script yields undefined, which
    // arrives as an empty text and differs from the address.
    ASSERT_TRUE(WaitFor(
        [&] { return Evaluate(dialog, "window.GoogleMapsSearchBox?.value").toStdString() == GetProjectAddress(); }));

    // Setting the value from a script fires no event in the page, so the Enter key that makes the
    // map take the coordinates is sent separately.
    Evaluate(dialog, "GoogleMapsSearchBox.value = '-16.5, 179.9999';"
                     "GoogleMapsSearchBox.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}))");
    ASSERT_TRUE(WaitFor([] { return GetProjectAddress() == "-16.5, 179.9999"; }));
    EXPECT_EQ(GetLocationDateTime().latitude, -16.5);

    Press(dialog, "Import Satellite Image");
    Press(dialog, "Finish Importing Image");
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }));
    const ImageData site = ImageManager::GetAllImages(Model::GetHistoryID(), SortOrder::TopFirst).at(0).second;
    // A web map's world is 256 << 20 pixels wide at zoom 20, so 640 pixels span about 0.000858
    // degrees. Half of that east of 179.9999 passes 180, and edges wrapped to -180 would give a
    // span near 360 instead.
    EXPECT_NEAR(site.site.longitudeSpan, 640 * 360.0 / (256 << 20), 1e-9);
    // At 16.5 degrees south that span is about 91.6 metres, or 300.6 feet, which is within the
    // margin of 1. A length without the cosine of the latitude would be about 313.
    EXPECT_NEAR(site.placement.axis(0).length(), 300, 1);
    EXPECT_THAT(BalloonTexts(), HasSubstr("Services/Maps"));
}

TEST_F(SunPanels, TheLocationDialogGoesBetweenBrowsingAndImportingAndContinuesOnlyWhenAsked) {
    SetProjectAddress("Boulder");
    // Declared before the dialog, because the dialog's callback refers to it.
    int continued = 0;
    LocationDialog dialog(window.get(), [&] { ++continued; });
    dialog.show();
    // The texts come in the order of the children, so the expected strings fix which buttons show
    // as well as their order.
    const auto shownButtons = [&] {
        QStringList texts;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible())
                texts << button->text();
        return texts.join(", ").toStdString();
    };
    EXPECT_EQ(shownButtons(), "Import Satellite Image, Set Location Only");
    Press(dialog, "Import Satellite Image");
    EXPECT_EQ(shownButtons(), "Finish Importing Image, Cancel");
    Press(dialog, "Cancel");
    EXPECT_EQ(shownButtons(), "Import Satellite Image, Set Location Only");
    EXPECT_TRUE(dialog.isVisible());
    // Cancel leads back to browsing and leaves neither a changed address nor an image behind.
    EXPECT_EQ(GetProjectAddress(), "Boulder");
    EXPECT_TRUE(ImageManager::GetAllImages(Model::GetHistoryID(), SortOrder::TopFirst).empty());

    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(continued, 0) << "the close button only closes";
    dialog.show();
    Press(dialog, "Set Location Only");
    EXPECT_TRUE(dialog.isHidden());
    // Setting the location also ends as Rejected, so the result cannot tell it from the close
    // button. The callback is what makes the difference.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(continued, 1);
}

// Covers a browser module that fails to load, and that the failure is not remembered: the same
// command works as soon as the module can be found.
TEST_F(SunPanels, WithoutItsBrowserTheMapTellsWhyAndTheNextTimeItOpens) {
    Gryph::SetModuleFolderForTests(TempPath("no such folder"));
    Run("LocationDialog.ShowDialog");
    EXPECT_TRUE(
        WaitFor([this] { return BalloonTexts().find("its browser could not be loaded") != std::string::npos; }));
    // The second try needs the real folder again. The balloon below was raised by the first one
    // and names the path that was tried.
    Gryph::SetModuleFolderForTests({});
    EXPECT_THAT(BalloonTexts(), HasSubstr("no such folder/libVelmoWeb.so"));

    bool opened = false;
    // The handler is in place before the command runs. It also rejects the dialog, which closes it
    // again, and the name check keeps another dialog from counting.
    ExpectDialog([&](QDialog& dialog) {
        opened = dialog.objectName() == "LocationDialog";
        dialog.reject();
    });
    Run("LocationDialog.ShowDialog");
    EXPECT_TRUE(WaitFor([&] { return opened; }));
}

TEST_F(SunPanels, TheMapsTextsAreInTheUsersLanguage) {
    LoadTranslators("de-DE");
    {
        // The inner block ends the dialog before the language is switched back for the whole
        // program.
        LocationDialog dialog(window.get(), {});
        dialog.show();
        ASSERT_TRUE(WaitFor(
            [&] { return !Evaluate(dialog, "document.getElementById('LocationHint')?.textContent").isEmpty(); }));
        EXPECT_EQ(Evaluate(dialog, "LocationHint.textContent").toStdString(),
                  Tr("Type latitude, longitude (such as 48.86, 2.35) and press Enter, or drag the marker."));
        // The equality above would also hold if both sides had stayed English, so a German word is
        // looked for as well.
        EXPECT_THAT(Evaluate(dialog, "LocationHint.textContent").toStdString(), HasSubstr("Breite"));
        EXPECT_EQ(Evaluate(dialog, "GoogleMapsSearchBox.placeholder").toStdString(), "Suchen...");
    }
    LoadTranslators("en-US");
}

} // namespace
