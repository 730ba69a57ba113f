/*
 * Makes the image functions and the SortOrder enum callable from scripts, with parameter texts
 * that also carry the default values.
 */
#include "core/images/ImageManager.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreImageManagerMethods(Gryph::ScriptInstance& instance) {
    using namespace ImageManager;
    instance.BindEnum("Velmo.SortOrder",
                      {{"BOTTOM_FIRST", SortOrder::BottomFirst}, {"TOP_FIRST", SortOrder::TopFirst}});
    instance.Bind("Velmo.GetImageData", "image", GetImageData);
    instance.Bind("Velmo.ImageManager.ImportImage", "history, path, width, height, select = false", ImportImage);
    // The default 1 is SortOrder::TopFirst.
    instance.Bind("Velmo.ImageManager.GetAllImages", "history, order = 1", GetAllImages);
    instance.Bind("Velmo.ImageManager.GetAllImagesCount", "history", GetAllImagesCount);
    instance.Bind("Velmo.ImageManager.SetImageName", "history, image, name", SetImageName);
    // Scripts do not see `final`: passing true makes the call a complete undo step, so a script
    // cannot leave a preview open that waits for its final call.
    instance.Bind(
        "Velmo.ImageManager.SetImageAlpha", "history, image, alpha",
        [](HistoryID history, ObjectID image, float alpha) { return SetImageAlpha(history, image, alpha, true); });
    instance.Bind("Velmo.ImageManager.SetImagePosition", "history, image, rowsUp", SetImagePosition);
}

} // namespace Velmo::Scripting
