// The page of the location dialog. The address of the map's script follows the "#" of the page's own.
"use strict";

class LocationPage {
    static CLOSE_ZOOM = 20;
    static FEET_PER_METRE = 3.28;
    static NO_LABELS = [{ featureType: "all", elementType: "labels", stylers: [{ visibility: "off" }] }];

    constructor(maps, dialog) {
        this.maps = maps;
        this.dialog = dialog;
        this.geocoder = new maps.Geocoder();
        this.searchField = document.getElementById("GoogleMapsSearchBox");
        // The dialog's texts are in the user's language; a map's help takes its hint from the field.
        this.searchField.placeholder = dialog.texts.search;
        this.searchField.dataset.hint = dialog.texts.hint;
        this.overlay = document.getElementById("ImportOverlay");
        this.location = new maps.LatLng(20, 0);
        this.map = new maps.Map(document.getElementById("LocationMap"), {
            center: this.location, zoom: 2, minZoom: 2, tilt: 0, mapTypeId: "roadmap",
            panControl: true, zoomControl: true, scaleControl: true, styles: LocationPage.NO_LABELS,
        });
        this.marker = new maps.Marker({
            map: this.map, position: this.location, draggable: true, animation: maps.Animation.DROP,
        });
        this.marker.addListener("dragend", () => this.choose(this.marker.getPosition()));
        const search = new maps.places.SearchBox(this.searchField);
        search.addListener("places_changed", () => {
            const [place] = search.getPlaces();
            if (place)
                this.choose(place.geometry.location);
        });
    }

    // Calls `found` with the first result, if there is one.
    geocode(request, found) {
        this.geocoder.geocode(request, (results, status) => status === "OK" && results.length && found(results[0]));
    }

    show(location) {
        this.location = location;
        this.marker.setPosition(location);
        this.map.panTo(location);
        this.map.setZoom(LocationPage.CLOSE_ZOOM);
    }

    choose(location) {
        this.show(location);
        this.geocode({ location }, result => {
            this.searchField.value = result.formatted_address;
            this.dialog.setLocation(location.lat(), location.lng(), result.formatted_address);
        });
    }

    initAddress(address) {
        if (!address)
            return;
        this.searchField.value = address;
        this.geocode({ address }, result => this.show(result.geometry.location));
    }

    startImport() {
        this.overlay.style.display = "flex";
        if (!this.importMap) {
            this.importMap = new this.maps.Map(document.getElementById("ImportMap"), {
                center: this.location, zoom: LocationPage.CLOSE_ZOOM, tilt: 0, mapTypeId: "satellite",
                streetViewControl: false, mapTypeControl: false, styles: LocationPage.NO_LABELS,
            });
            this.importMap.addListener("bounds_changed", () => {
                this.map.setCenter(this.importMap.getCenter());
                this.map.setZoom(this.importMap.getZoom());
            });
        }
        this.importMap.setCenter(this.location);
        this.importMap.setZoom(LocationPage.CLOSE_ZOOM);
    }

    cancelImport() {
        this.overlay.style.display = "none";
    }

    finishImport() {
        const bounds = this.importMap.getBounds();
        const southWest = bounds.getSouthWest(), northEast = bounds.getNorthEast(), centre = bounds.getCenter();
        const latSpan = southWest.lat() - northEast.lat();
        // A view across the 180° meridian has its east edge at the smaller longitude.
        const lonSpan = northEast.lng() - southWest.lng() + (northEast.lng() < southWest.lng() ? 360 : 0);
        const feetAcross = (lat, lng) => LocationPage.FEET_PER_METRE *
            this.maps.geometry.spherical.computeDistanceBetween(
                new this.maps.LatLng(centre.lat() - lat / 2, centre.lng() - lng / 2),
                new this.maps.LatLng(centre.lat() + lat / 2, centre.lng() + lng / 2));
        const { clientWidth, clientHeight } = document.getElementById("ImportMap");
        this.geocode({ location: centre }, result => this.dialog.importFinished(
            centre.lat(), centre.lng(), latSpan, lonSpan, clientWidth, clientHeight,
            feetAcross(latSpan, 0), feetAcross(0, lonSpan), result.formatted_address));
    }
}

const pageReady = new Promise(resolve => {
    const script = document.createElement("script");
    script.src = decodeURIComponent(location.hash.slice(1));
    script.onload = script.onerror = () => {
        if (!window.google?.maps)
            return alert("Maps services are unavailable at this time. Please try again later.");
        new QWebChannel(qt.webChannelTransport,
                        channel => resolve(new LocationPage(google.maps, channel.objects.QtLocationDialogObjectAPI)));
    };
    document.head.append(script);
});

// What the dialog calls. A call that comes before the map is ready waits for it.
var LocationJSAPI = Object.fromEntries(["initAddress", "startImport", "finishImport", "cancelImport"].map(
    name => [name, argument => { pageReady.then(page => page[name](argument)); }]));
