// Stands in for the map service when none is set up: a Web Mercator grid of latitudes and longitudes that offers the
// few calls that location.js makes. An address here is "latitude, longitude".
"use strict";

(() => {
const DEGREE = Math.PI / 180;
const EARTH_RADIUS = 6378137;
const TILE = 256;
const MAX_ZOOM = 21;
const MAX_LATITUDE = 85;
const GRID_STEPS = [30, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001];
const clamp = (value, low, high) => Math.min(Math.max(value, low), high);
const wrap = degrees => degrees - 360 * Math.round(degrees / 360);
const round = degrees => Number(degrees.toFixed(6));

class LatLng {
    constructor(lat, lng) {
        this.lat = () => lat;
        this.lng = () => wrap(lng);
    }
}

class Emitter {
    listeners = {};
    addListener(name, listener) { (this.listeners[name] = this.listeners[name] || []).push(listener); }
    emit(name) { (this.listeners[name] || []).forEach(listener => listener()); }
}

// Calls `move` with each pointer event of a drag on the element, and `end` after a drag that moved.
function onDrag(element, move, end = () => {}) {
    element.onpointerdown = down => {
        let moved = false;
        down.stopPropagation();
        element.setPointerCapture(down.pointerId);
        element.onpointermove = event => { moved = true; move(event); };
        element.onpointerup = () => {
            element.onpointermove = element.onpointerup = null;
            if (moved)
                end();
        };
    };
}

class GridMap extends Emitter {
    constructor(element, options) {
        super();
        Object.assign(this, { element, center: options.center, zoom: options.zoom, minZoom: options.minZoom || 2 });
        element.style.cssText += "position: relative; overflow: hidden; background: #eaf1f6; cursor: grab;";
        this.canvas = element.appendChild(document.createElement("canvas"));
        this.canvas.style.cssText = "position: absolute; width: 100%; height: 100%;";
        onDrag(element, event => this.setCenter(this.locationAt(-event.movementX, -event.movementY)));
        element.onwheel = event => this.setZoom(this.zoom - Math.sign(event.deltaY));
        new ResizeObserver(() => this.draw()).observe(element);
    }

    getCenter() { return this.center; }
    getZoom() { return this.zoom; }
    setCenter(center) { this.center = center; this.draw(); }
    panTo(center) { this.setCenter(center); }
    setZoom(zoom) { this.zoom = clamp(zoom, this.minZoom, MAX_ZOOM); this.draw(); }

    getBounds() {
        const x = this.element.clientWidth / 2, y = this.element.clientHeight / 2;
        return {
            getSouthWest: () => this.locationAt(-x, y),
            getNorthEast: () => this.locationAt(x, -y),
            getCenter: () => this.center,
        };
    }

    // Positions are pixels from the middle of the map, with y downwards.
    get pixelsPerDegree() { return TILE * 2 ** this.zoom / 360; }
    northing(lat) { return Math.asinh(Math.tan(lat * DEGREE)) / DEGREE; }
    xOf(lng) { return wrap(lng - this.center.lng()) * this.pixelsPerDegree; }
    yOf(lat) { return (this.northing(this.center.lat()) - this.northing(lat)) * this.pixelsPerDegree; }

    locationAt(x, y) {
        const lat = Math.atan(Math.sinh((this.northing(this.center.lat()) - y / this.pixelsPerDegree) * DEGREE)) / DEGREE;
        return new LatLng(clamp(lat, -MAX_LATITUDE, MAX_LATITUDE), this.center.lng() + x / this.pixelsPerDegree);
    }

    draw() {
        const x = this.element.clientWidth / 2, y = this.element.clientHeight / 2;
        this.canvas.width = 2 * x * devicePixelRatio;
        this.canvas.height = 2 * y * devicePixelRatio;
        const pen = this.canvas.getContext("2d");
        pen.scale(devicePixelRatio, devicePixelRatio);
        pen.translate(x, y);
        pen.font = "11px Arial, sans-serif";
        const step = GRID_STEPS.filter(size => size * this.pixelsPerDegree >= 80).pop() || GRID_STEPS[0];
        const rule = (degrees, sides, area, labelX, labelY) => {
            pen.fillStyle = degrees === 0 ? "#7f9db3" : "#c5d5e0";
            pen.fillRect(...area);
            pen.fillStyle = "#52697a";
            pen.fillText(`${Math.abs(degrees)}° ${degrees === 0 ? "" : sides[Number(degrees < 0)]}`, labelX, labelY);
        };
        const reach = x / this.pixelsPerDegree;
        for (let i = Math.ceil((this.center.lng() - reach) / step); i * step <= this.center.lng() + reach; ++i) {
            const at = Math.round((i * step - this.center.lng()) * this.pixelsPerDegree);
            rule(round(wrap(i * step)), "EW", [at, -y, 1, 2 * y], at + 4, y - 6);
        }
        for (let i = Math.ceil(this.locationAt(0, y).lat() / step); i * step <= this.locationAt(0, -y).lat(); ++i) {
            const at = Math.round(this.yOf(i * step));
            rule(round(i * step), "NS", [-x, at, 2 * x, 1], 6 - x, at - 4);
        }
        this.emit("bounds_changed");
    }
}

class Marker extends Emitter {
    constructor({ map, position }) {
        super();
        this.map = map;
        this.pin = map.element.appendChild(document.createElement("div"));
        this.pin.style.cssText = "position: absolute; width: 14px; height: 14px; margin: -10px; cursor: move;" +
            "border: 3px solid white; border-radius: 50%; background: #e4572e; box-shadow: 0 1px 5px #0007;";
        onDrag(this.pin, event => this.setPosition(map.locationAt(event.clientX - map.element.clientWidth / 2,
                                                                 event.clientY - map.element.clientHeight / 2)),
               () => this.emit("dragend"));
        map.addListener("bounds_changed", () => this.setPosition(this.position));
        this.setPosition(position);
    }

    getPosition() { return this.position; }

    setPosition(position) {
        this.position = position;
        this.pin.style.left = `calc(50% + ${this.map.xOf(position.lng())}px)`;
        this.pin.style.top = `calc(50% + ${this.map.yOf(position.lat())}px)`;
    }
}

function placesAt(location) {
    return [{ geometry: { location }, formatted_address: `${round(location.lat())}, ${round(location.lng())}` }];
}

function placesNamed(address) {
    const [, lat, lng] = /^\s*([-+]?[\d.]+)\s*[,; ]\s*([-+]?[\d.]+)\s*$/.exec(address) || [];
    return Math.abs(lat) <= 90 && Math.abs(lng) <= 180 ? placesAt(new LatLng(Number(lat), Number(lng))) : [];
}

class Geocoder {
    geocode({ address, location }, answer) {
        const places = location ? placesAt(location) : placesNamed(address);
        answer(places, places.length ? "OK" : "ZERO_RESULTS");
    }
}

class SearchBox extends Emitter {
    constructor(field) {
        super();
        this.getPlaces = () => placesNamed(field.value);
        field.addEventListener("keydown", event => event.key === "Enter" && this.emit("places_changed"));
        const hint = document.createElement("div");
        hint.id = "LocationHint";
        hint.textContent = field.dataset.hint;
        hint.style.cssText = "position: absolute; top: 48px; left: 215px; z-index: 1; color: #33475a;";
        field.after(hint);
    }
}

function computeDistanceBetween(a, b) {
    const haversine = degrees => Math.sin(degrees * DEGREE / 2) ** 2;
    const across = Math.cos(a.lat() * DEGREE) * Math.cos(b.lat() * DEGREE) * haversine(b.lng() - a.lng());
    return 2 * EARTH_RADIUS * Math.asin(Math.sqrt(haversine(b.lat() - a.lat()) + across));
}

window.google = {
    maps: {
        Map: GridMap, Marker, LatLng, Geocoder, Animation: {},
        places: { SearchBox }, geometry: { spherical: { computeDistanceBetween } },
    },
};
})();
