/*
 * Maps result codes to a text for the user and a message type by means of one table, translating
 * the text at the time of the call. A second function joins a message with the reason behind it
 * and takes both from the same table.
 */
#include "core/tarsis/Tarsis.h"

#include "lingvel/I18N.h"

namespace Velmo::Tarsis {

namespace UI {

// Searches from the top, so the first entry with the code wins. A code without an entry gets the
// message for `Unexpected`.
Message ConstructMessage(ErrorCode code) {
    struct Entry {
        ErrorCode code;
        const char* text;
        MessageType type;
    };
    // The static table is built once and keeps the source texts; `QTr` runs at each lookup. A new
    // error code needs an entry here, or the user sees only the general message.
    static const Entry kMessages[] = {
        {ErrorCode::Success, "", MessageType::Information},
        {ErrorCode::FileExists, TrNoop("A file of this name is already there."), MessageType::Error},
        {ErrorCode::Busy, TrNoop("The service is still busy. Please try again shortly."), MessageType::Information},
        {ErrorCode::NoConnection,
         TrNoop("Velmo cannot reach the cloud documents service. Please check your internet connection."),
         MessageType::Error},
        {ErrorCode::HubsFailed, TrNoop("Velmo could not list your accounts and projects."), MessageType::Error},
        {ErrorCode::ListingFailed, TrNoop("Velmo could not list the contents of this folder."), MessageType::Error},
        {ErrorCode::NothingToOpen, TrNoop("This folder holds no files that Velmo can open."), MessageType::Information},
        {ErrorCode::DownloadFailed, TrNoop("Velmo could not download the file."), MessageType::Error},
        {ErrorCode::Uploading, TrNoop("Saving your sketch to Quorva Docs..."), MessageType::Information},
        {ErrorCode::ExportUploading, TrNoop("Exporting to Quorva Docs..."), MessageType::Information},
        {ErrorCode::Saved, TrNoop("Your sketch is saved in Quorva Docs."), MessageType::Success},
        {ErrorCode::Exported, TrNoop("The export is saved in Quorva Docs."), MessageType::Success},
        {ErrorCode::SaveFailed, TrNoop("Velmo could not save the file to the cloud."), MessageType::Error},
        {ErrorCode::ExportFailed, TrNoop("Velmo could not export the file to the cloud."), MessageType::Error},
        {ErrorCode::Unexpected, TrNoop("Something went wrong. Please try again."), MessageType::Error},
        {ErrorCode::NoPermission, TrNoop("You do not have permission to do this."), MessageType::Error},
        {ErrorCode::NoContent, TrNoop("This folder holds nothing that Velmo can place in the sketch."),
         MessageType::Information},
        {ErrorCode::UploadOnlyFolder, TrNoop("You may add files to this folder, but not see the ones in it."),
         MessageType::Information},
        {ErrorCode::ProjectTopLevel, TrNoop("This project holds no folders and no files that Velmo can open."),
         MessageType::Information},
        {ErrorCode::ContentTopLevel,
         TrNoop("This project holds no folders and nothing that Velmo can place in the sketch."),
         MessageType::Information},
    };
    for (const Entry& entry : kMessages)
        if (entry.code == code)
            return {*entry.text ? QTr(entry.text).toStdString() : std::string(), entry.type};
    // The entry for `Unexpected` must stay in the table: without it this call would search for the
    // same code again and recurse without end.
    return ConstructMessage(ErrorCode::Unexpected);
}

// The type stays that of `code`; the reason adds only its text. Before translation, `SaveFailed`
// with `NoPermission` gives "Velmo could not save the file to the cloud.<br>You do not have
// permission to do this." as an error.
Message ConstructMessageWithReason(ErrorCode code, ErrorCode reason) {
    Message message = ConstructMessage(code);
    // `Success` as the reason means that there is none to tell, and a reason equal to the code
    // would repeat the same sentence. The "<br>" is markup, so the joined text needs a view that
    // renders it.
    if (reason != ErrorCode::Success && reason != code)
        message.text += "<br>" + ConstructMessage(reason).text;
    return message;
}

} // namespace UI

} // namespace Velmo::Tarsis
