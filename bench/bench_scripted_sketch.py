"""A script test that makes 10,000 boxes, saves and opens them: one `velmo -t` without a display, as in a batch run."""
import re
import resource

import harness
from report import report

HOOKS = "function pretest() { return true; } function posttest() { return true; }"
TEST = """
function runtest() {
    var root = Velmo.Model.GetHistoryID(), made = 0, path = testPath + "/boxes.vmd";
    var began = Date.now();
    for (var x = 0; x < 200; x += 2)
        for (var y = 0; y < 200; y += 2)
            made += Gryph.APIAddBox(root, [x, y, 0], [x + 1, y + 1, 1 + (x * y) % 7 / 3]) !== null;
    var made_at = Date.now();
    var saved = Velmo.SaveFile(path, Velmo.SaveOptions.ALL);
    var saved_at = Date.now();
    Velmo.NewFile(true);
    var opened = Velmo.OpenFile(path);
    console.log("times " + (made_at - began) + " " + (saved_at - made_at) + " " + (Date.now() - saved_at));
    return made == 10000 && saved && opened && Gryph.APIGetAllObjectsByTypeReadOnly(root, 1).length == 10000;
}
"""

profile = harness.Profile()
(profile.home / "_pretest.jst").write_text(HOOKS)
(profile.home / "boxes.js").write_text(TEST)
done = profile.run("-t", profile.home / "boxes.js")
times = re.search(r"times (\d+) (\d+) (\d+)", done.stdout)
if done.returncode or not times:
    raise SystemExit("The script failed:\n" + done.stdout + done.stderr)
for name, value, budget in zip(["Make", "Save", "Open"], map(int, times.groups()), [800, 500, 600]):
    report(f"ScriptedSketch/{name}TenThousandBoxes", value, budget, "ms")
report("ScriptedSketch/WholeProcess", resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024, 300, "MB")
