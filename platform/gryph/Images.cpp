/*
 * Stores an image as a record with its texture as a child record. Creating or updating both
 * happens in one edit, so that they belong to the same step.
 */
#include "gryph/Images.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"

namespace Gryph {

Result APICreateImage(HistoryID history, const ImageData& data, const TextureData& texture, ObjectID& image) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateImage", history, data, texture);
    return Edit(history, [&](History& h) {
        image = h.Add(MakeRecord(data));
        // The texture needs the image's id as its parent, so it is added second. It becomes the
        // first child, which is where the other two calls look for it.
        h.Add(MakeRecord(texture), image);
    });
}

Result APISetImageData(HistoryID history, ObjectID image, const ImageData& data, const TextureData* texture) {
    // A null texture is journaled as JSON null, which keeps it distinct from one that was given.
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetImageData", history, image, data,
                              texture ? json(*texture) : json());
    return Edit(history, [&](History& h) {
        h.SetData(image, data);
        if (texture)
            h.SetData(h.Get(image).Children().front(), *texture);
    });
}

Result APIGetImageDataReadOnly(HistoryID history, ObjectID image, ImageData& data, TextureData* texture) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetImageDataReadOnly", history, image);
    return Query(history, [&](const History& h) {
        data = h.DataOf<ImageData>(image);
        if (texture)
            *texture = h.DataOf<TextureData>(h.Get(image).Children().front());
    });
}

} // namespace Gryph
