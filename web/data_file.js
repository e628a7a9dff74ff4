// Put before the page's script by the link: the data file (the assets of the first play) is
// fetched as the script starts, beside the WebAssembly, and the game's main waits for it. The
// bytes wait in Module.dataFile until the game takes them.
(function () {
  const arrived = fetch('rollkick.data').then((response) => {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  });
  Module['preRun'] = [function () {
    addRunDependency('rollkick.data');
    arrived.then((bytes) => {
      Module['dataFile'] = new Uint8Array(bytes);
      removeRunDependency('rollkick.data');
    }, (error) => abort('the data file could not be loaded (' + error + ')'));
  }];
})();
