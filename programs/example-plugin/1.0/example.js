// Runs in Velmo's script engine when the plug-in loads. Velmo puts the plug-in's location in place of
// PLUGINLOCATION before it runs the script.
var ExamplePlugin = {
    location: "PLUGINLOCATION",
    modelChanges: 0,

    // A box of the given size, in feet, beside the boxes added before.
    AddBox: function (size) {
        var history = Velmo.Model.GetHistoryID();
        var x = ExamplePlugin.boxes * (size + 2);
        ExamplePlugin.boxes += 1;
        return Gryph.APIAddBox(history, [x, 0, 0], [x + size, size, size]);
    },
    boxes: 0,

    CountBoxes: function () {
        return ExamplePlugin.boxes;
    },

    OpenDialog: function () {
        Velmo.CreateDialogBox(JSON.stringify({
            PluginName: "Example Plug-in",
            DialogBox: ExamplePlugin.location + "/dialog.html",
            DialogBoxType: "Modeless",
            DialogBoxWidth: 420,
            DialogBoxHeight: 260
        }));
    }
};

// Scripts hear core messages through listeners: a function stored under the message's name.
ExamplePlugin.listener = Velmo.Messaging.NewMessageListener();
ExamplePlugin.listener.kModelChanged = function (change) {
    ExamplePlugin.modelChanges += 1;
};
ExamplePlugin.listener.SubscribeMessage("kModelChanged");
console.log("Example plug-in script loaded from " + ExamplePlugin.location);
