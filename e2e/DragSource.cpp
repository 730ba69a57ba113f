// Stands in for the desktop's file browser: a small window from which the files on the command line can be dragged.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
    void mouseMoveEvent(QMouseEvent*) override {
        QList<QUrl> urls;
        for (const QString& path : QCoreApplication::arguments().mid(1))
            urls << QUrl::fromLocalFile(path);
        auto* data = new QMimeData;
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // The title tells the test when letting go will drop.
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            setWindowTitle(action == Qt::CopyAction ? "Files accepted" : "Files");
        });
        drag->exec(Qt::CopyAction);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    DragSource source;
    source.setWindowTitle("Files");
    source.setGeometry(20, 200, 150, 100);
    source.show();
    return QApplication::exec();
}
