// The page of the material library dialog. The library's address follows the "#" of the page's own. Every text that
// comes from the library or the user goes in as text, never as markup.
"use strict";

class LibraryPage {
    static DEFAULT_CATEGORY = "timber";
    static DEFAULT_MATERIAL = "timber-1";
    static SCROLL_SLACK = 5;
    static SEARCH_DELAY = 300;

    constructor(service) {
        this.service = service;
        this.dialog = null;
        this.categories = document.getElementById("Categories");
        this.search = document.getElementById("Search");
        this.header = document.getElementById("Header");
        this.list = document.getElementById("List");
        this.preview = document.getElementById("Preview");
        this.selected = null;
        this.entries = new Map();
        this.initial = { category: LibraryPage.DEFAULT_CATEGORY, material: LibraryPage.DEFAULT_MATERIAL };
        // Whether what is shown is still the initial selection, which a previous choice may replace.
        this.showingInitial = false;
        // Replies to a listing that has been replaced are dropped.
        this.listing = 0;
        this.sheets = [];
        this.category = null;
        this.searchTimer = 0;

        // Messages wait until the preview's own page has come, which alone takes them.
        this.previewLoaded = new Promise(loaded => this.preview.addEventListener("load", loaded, { once: true }));
        if (service)
            this.preview.src = service + "/demo/material";
        this.list.addEventListener("scroll", () => this.addSheetsToEnd());
        this.search.addEventListener("input", () => {
            clearTimeout(this.searchTimer);
            this.searchTimer = setTimeout(() => this.find(this.search.value.trim()), LibraryPage.SEARCH_DELAY);
        });
    }

    start(dialog) {
        this.dialog = dialog;
        this.dialog.enableImportBtn(false);
        this.fetch("/api/categories").then(categories => {
            this.categories.replaceChildren();
            for (const category of Array.isArray(categories) ? categories : []) {
                const item = document.createElement("li");
                item.textContent = String(category.name ?? category._id);
                item.dataset.id = String(category._id);
                item.addEventListener("click", () => {
                    this.showingInitial = false;
                    this.search.value = "";
                    this.openCategory(item.dataset.id, null);
                });
                this.categories.append(item);
            }
            this.showInitial();
        }, () => {
            const item = document.createElement("li");
            item.textContent = "Error";
            this.categories.replaceChildren(item);
        });
    }

    // The parsed JSON of a request to the library.
    fetch(path) {
        if (!this.service)
            return Promise.reject("no library");
        return fetch(this.service + path).then(reply => reply.ok ? reply.json() : Promise.reject(reply.status));
    }

    showInitial() {
        this.showingInitial = true;
        this.openCategory(this.initial.category, this.initial.material);
    }

    post(message) {
        if (this.service)
            this.previewLoaded.then(() => this.preview.contentWindow.postMessage(JSON.stringify(message),
                                                                                 new URL(this.service).origin));
    }

    // Empties the result list for a new listing, whose number it answers.
    clear(header, message) {
        this.listing++;
        this.selected = null;
        this.entries.clear();
        this.sheets = [];
        this.category = null;
        this.dialog?.enableImportBtn(false);
        this.post({ messageType: "clear" });
        for (const item of this.categories.children)
            item.classList.remove("Current");
        this.header.textContent = header;
        this.showMessage(message);
        return this.listing;
    }

    showMessage(text) {
        const message = document.createElement("div");
        message.id = "Message";
        message.textContent = text;
        this.list.replaceChildren(...(text ? [message] : []));
        this.list.scrollTop = 0;
    }

    // Lists a category, and then selects `material` if it has one of that id.
    openCategory(id, material) {
        const item = [...this.categories.children].find(child => child.dataset.id === id);
        const listing = this.clear(item ? item.textContent : id, "");
        item?.classList.add("Current");
        this.fetch("/api/sheet/meta/" + encodeURIComponent(id)).then(meta => {
            if (listing !== this.listing)
                return;
            this.category = id;
            this.sheets = (Array.isArray(meta?.sheets) ? meta.sheets : []).map((sheet, index) => ({
                index, materials: Array.isArray(sheet?.materials) ? sheet.materials : [], added: false,
            }));
            const sheet = this.sheets.findIndex(s => s.materials.some(m => String(m._id) === material));
            for (let index = 0; index <= sheet; index++)
                this.addSheet(this.sheets[index]);
            this.addSheetsToEnd();
            if (this.entries.has(material)) {
                this.select(material, id);
                this.entries.get(material).scrollIntoView({ block: "nearest" });
            }
            if (!this.entries.size)
                this.showMessage("No Results");
        }, () => listing === this.listing && this.showMessage("No Results"));
    }

    addSheet(sheet) {
        if (sheet.added)
            return;
        sheet.added = true;
        const image = `url("${this.service}/api/sheet/image/${encodeURIComponent(this.category)}/${sheet.index}")`;
        for (const material of sheet.materials) {
            const thumbnail = this.addEntry(String(material._id), this.category, material.desc?.eng);
            thumbnail.style.backgroundImage = image;
            thumbnail.style.backgroundPosition = `${-Number(material.box?.x) || 0}px ${-Number(material.box?.y) || 0}px`;
        }
    }

    // Adds the next sheets while the list is scrolled to its end, or is not long enough to scroll.
    addSheetsToEnd() {
        const list = this.list;
        for (const sheet of this.sheets) {
            if (list.scrollHeight - list.clientHeight - list.scrollTop > LibraryPage.SCROLL_SLACK)
                return;
            this.addSheet(sheet);
        }
    }

    // A clickable entry of the result list; answers its thumbnail.
    addEntry(id, category, name) {
        const entry = document.createElement("div");
        entry.className = "Material";
        const thumbnail = document.createElement("div");
        thumbnail.className = "Thumbnail";
        const label = document.createElement("div");
        label.className = "Name";
        label.textContent = String(name ?? id);
        label.title = label.textContent;
        entry.append(thumbnail, label);
        entry.addEventListener("click", () => {
            this.showingInitial = false;
            this.select(id, category);
        });
        this.list.append(entry);
        this.entries.set(id, entry);
        return thumbnail;
    }

    select(id, category) {
        for (const entry of this.entries.values())
            entry.classList.remove("Selected");
        this.entries.get(id)?.classList.add("Selected");
        this.selected = { _id: id, cat: category };
        this.dialog?.enableImportBtn(true);
        this.post({ messageType: "load", name: id });
    }

    find(term) {
        this.showingInitial = false;
        if (!term) {
            this.clear("", "Enter a search term or click a category");
            return;
        }
        const listing = this.clear("Search Results", "Searching for " + term);
        this.fetch("/api/search/?search=" + encodeURIComponent(term)).then(materials => {
            if (listing !== this.listing)
                return;
            materials = Array.isArray(materials) ? materials : [];
            this.showMessage(materials.length ? "" : "No Results");
            const thumbnails = new Map();
            for (const material of materials)
                thumbnails.set(String(material._id), this.addEntry(String(material._id), String(material.cat),
                                                                   material.desc?.eng));
            if (!materials.length)
                return;
            const ids = [...thumbnails.keys()].map(encodeURIComponent).join(",");
            this.fetch("/api/previewList?list=" + ids).then(previews => {
                for (const preview of listing === this.listing && Array.isArray(previews) ? previews : []) {
                    const thumbnail = thumbnails.get(String(preview._id));
                    if (thumbnail && typeof preview.data === "string")
                        thumbnail.style.backgroundImage = `url("data:image/png;base64,${preview.data}")`;
                }
            }, () => {});
        }, () => listing === this.listing && this.showMessage("No Results"));
    }

    finishImport() {
        const selected = this.selected;
        if (!selected)
            return;
        this.fetch("/api/material-full/" + encodeURIComponent(selected._id)).then(material => {
            this.dialog.finishImport(JSON.stringify(material), String(material?.cat ?? selected.cat),
                                     String(material?._id ?? selected._id));
        }, () => {
            alert("Import Error");
            this.dialog.close();
        });
    }

    loadPreviousMaterial(category, material) {
        this.initial = { category, material };
        // The page may have started with the default before the dialog passed the previous choice.
        if (this.showingInitial)
            this.showInitial();
    }
}

const libraryPage = new LibraryPage(decodeURIComponent(location.hash.slice(1)));

var MaterialImportJSAPI = {
    finishImport: () => libraryPage.finishImport(),
    cancelImport: () => {},
    loadPreviousMaterial: (category, material) => libraryPage.loadPreviousMaterial(category, material),
};

new QWebChannel(qt.webChannelTransport, channel => {
    libraryPage.start(channel.objects.QtMaterialImportDialogObjectAPI);
});
