// Run by the installed program: it finds its samples and assets beside itself, and can open a sample.

function check(condition, what) {
    if (!condition)
        throw new Error(what);
}

function runtest() {
    var samples = Velmo.GetAppDefaultContentsWithoutVMD();
    check(samples.length > 0, "the Content Library has no samples");
    samples.forEach(function(sample) {
        check(Velmo.FileSystem.FileExists(sample.path), "missing sample " + sample.path);
        check(sample.hasPreview, "no preview in " + sample.fileName);
    });
    var materials = Velmo.SampleMaterials.GetInstalledSamplesFolder();
    var kinds = Velmo.FileSystem.GetContentsOfDirectory(materials, "directory");
    check(kinds.length > 0, "no material samples in " + materials);
    check(Velmo.FileSystem.GetContentsOfDirectory(Velmo.FileSystem.PathJoin([materials, kinds[0]]), "vmat").length > 0,
          "no materials in " + kinds[0]);
    check(Velmo.FileSystem.FileExists(Velmo.FileSystem.GetFullPathFromPathInAssetsFolder("default.vsf")),
          "the default style is missing");
    check(Velmo.Kinetra.KinetraCLIExists() && Velmo.Kinetra.SandboxExists(), "Kinetra's programs are missing");

    var copy = Velmo.FileSystem.GetTemporaryFolder(true) + "sample.vmd";
    check(Velmo.WriteAppDefaultContentToFile(samples[0].uuid, copy), "copying " + samples[0].fileName);
    check(Velmo.OpenFile(copy), "opening " + samples[0].fileName);
    var root = Velmo.Model.GetHistoryID();
    check(Gryph.APIGetAllObjectsByTypeReadOnly(root, 4).length > 0, samples[0].fileName + " has no faces");
    Velmo.NewFile(true);

    // Rounding loads the solid engine's module, which lies beside the installed libraries.
    root = Velmo.Model.GetHistoryID();
    var box = Gryph.APIAddBox(root, [0, 0, 0], [10, 10, 10]);
    check(Gryph.APIFillet(root, [box], 1) === true, "rounding a box");
    check(Gryph.APIGetAllObjectsByTypeReadOnly(root, 30).length > 0, "the rounded box has no blends");
    Velmo.NewFile(true);
    return true;
}
