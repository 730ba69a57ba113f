// Pastes each input as clipboard text from another process. An input that is no JSON object is taken for the model
// that such a text carries, its checksum made right, and wrapped, so that most of the work reaches the model reader and
// the paste.
#include "FuzzCore.h"

#include "core/clipboard/Clipboard.h"
#include "gryph/Json.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::StartCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!text.starts_with('{')) {
        const QByteArray model = QByteArray::fromStdString(Fuzz::Sealed(text)).toBase64();
        text = json{{"format", "Velmo clipboard"}, {"version", 1}, {"model", model.toStdString()}}.dump();
    }
    if (Velmo::Clipboard::SetJSONStringFromClipboard(text)) {
        Velmo::Edit::PasteInPlace();
        Velmo::Edit::SelectAll();
        std::string copied;
        Velmo::Clipboard::GetJSONStringForClipboard(copied);
        Fuzz::ResetDocument();
    }
    return 0;
}
