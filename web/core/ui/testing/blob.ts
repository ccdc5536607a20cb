// jsdom's Blob has no arrayBuffer(); the web view and browsers do. Fill it in from FileReader,
// copying into a buffer of the test's own realm so typed arrays accept it.
if (typeof Blob !== "undefined" && typeof Blob.prototype.arrayBuffer !== "function") {
  Blob.prototype.arrayBuffer = function (this: Blob) {
    return new Promise<ArrayBuffer>((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => {
        const text = reader.result as string;
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
        resolve(bytes.buffer);
      };
      reader.onerror = () => reject(reader.error);
      reader.readAsBinaryString(this);
    });
  };
}
