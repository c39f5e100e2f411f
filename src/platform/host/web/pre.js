// Before main: the persistent folder is IndexedDB, loaded into memory first so that the game reads its
// save and preferences as it would on the desktop (the web host writes changes back after each frame).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vorlix-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('vorlix: cannot read the saved game from IndexedDB: ' + err);
    removeRunDependency('vorlix-data');
  });
});

// For the page's tests: the save file's bytes as the desktop would read them, and a stored preference.
Module['vorlixExportSave'] = function () {
  var path = Module.ccall('vorlix_save_path', 'string', [], []);
  return FS.analyzePath(path).exists ? Array.from(FS.readFile(path)) : null;
};
Module['vorlixPrefInt'] = function (key, fallback) {
  return Module.ccall('vorlix_pref_int', 'number', ['string', 'number'], [key, fallback]);
};
