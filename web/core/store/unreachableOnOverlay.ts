// What a run says when the overlay has no address for the device it would go to; chat and the
// studio's runs say it alike.

export const unreachableOnOverlay = (node: string) => `${node} is not reachable on the overlay right now`;
