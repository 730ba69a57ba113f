/*
 * Queues the test's steps for the event loop, then saves the results and derives the exit code.
 */
#include "ui/view/PerformanceTest.h"

#include "core/app/Application.h"
#include "core/graphics/RendererTestDriver.h"
#include "core/scripting/ConsoleLog.h"
#include "ui/scripting/ScriptingStartup.h"
#include "ui/view/RenderTestWidget.h"

#include <QApplication>

int RunPerformanceTest() {
    std::string testsDirectory;
    GetTestsDirectory(testsDirectory);
    RenderTestWidget widget(testsDirectory);
    widget.show();
    // Both events wait for the event loop, which delivers them in posting order; the queue owns
    // and deletes them.
    QApplication::postEvent(&widget, new QEvent(RenderTestWidget::kInitializeEvent));
    QApplication::postEvent(&widget, new QEvent(RenderTestWidget::kStartEvent));
    const int exitCode = QApplication::exec();

    const bool written = widget.driver->WriteResultsAsCSV();
    if (!written)
        LogToConsoles("The results could not be written.");
    Velmo::Terminate();
    // A failed test or write outranks the loop's own code.
    return widget.HasFailed() || !written ? EXIT_FAILURE : exitCode;
}
