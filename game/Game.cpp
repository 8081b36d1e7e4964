// Defines a single empty function, which does nothing when called.
void GravelinGamePlaceholder() {}
