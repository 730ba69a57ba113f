// The weather functions of plug-ins, as the test runner has them: signed out and without a main window, so no
// client of the energy-analysis service to ask.

function runtest() {
    assert.equal(VelmoHelpers.Plugins.IsLoggedIn(), false, "IsLoggedIn");
    assert.equal(VelmoHelpers.Plugins.FetchDashboardWidgets(), null, "the dashboard");
    assert.equal(VelmoHelpers.Plugins.FetchNearestWeatherStations(42.36012345, -71.05), null, "the stations");
    assert.equal(VelmoHelpers.Plugins.FetchWidgetsForStation("KBOS", "1,2", "3,4"), null, "the widgets");
    // A missing argument is an argument error, which answers null as well but never reaches the service.
    assert.equal(VelmoHelpers.Plugins.FetchWidgetsForStation("KBOS"), null, "the widgets without their ids");
    return true;
}
